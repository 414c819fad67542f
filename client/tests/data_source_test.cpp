// The data source of copies and drags against a server object in this process: where objects lie
// on disk, which formats a source offers for what it holds, each format rendered and read back on
// the media a reader asks for, the virtual ".category" files of categories, and the drag
// context.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Common/PathText.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/TransferBytes.h"
#include "envelopes/interfaces/Envelopes.h"
#include "client/PelServices.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "platform/shell/item_id_lists.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/mime_bridge.h"

namespace {

using DataExport::DataSource;

// Fixed ids that the tests index under paths or URLs or add as entries. None of them is created as
// a category, so an entry of kind kCategory with one of these ids names a category that does not
// open.
const GUID kObject = MakeGuid("{0B1EC700-0000-4000-8000-000000000001}");
const GUID kOther = MakeGuid("{0B1EC700-0000-4000-8000-000000000002}");
const GUID kThird = MakeGuid("{0B1EC700-0000-4000-8000-000000000003}");

// Registering a name that is already registered gives the same number again, so the tests can
// compare these ids with the ones the data source registered for itself.
UINT Format(const char* name) { return RegisterClipboardFormat(name); }

// The bytes of a medium; a stream is read from where it stands.
std::string BytesOf(const STGMEDIUM& medium) {
  std::string bytes;
  if (medium.tymed == TYMED_HGLOBAL) {
    const void* data = GlobalLock(medium.hGlobal);
    // The whole block counts, as GlobalSize reports it, so a closing NUL is part of the result. A
    // text of 23 characters therefore reads back as 24 bytes.
    if (data) bytes.assign(static_cast<const char*>(data), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
  } else if (medium.tymed == TYMED_ISTREAM) {
    char buffer[4096];
    ULONG got = 0;
    // No seek comes first. A stream handed over at its end would give an empty string here, which
    // is what lets a test notice a wrong position.
    while (SUCCEEDED(medium.pstm->Read(buffer, sizeof buffer, &got)) && got > 0)
      bytes.append(buffer, got);
  }
  return bytes;
}

// The format as a reader asks for it: its bytes, and the medium it came on; "(none)" when the
// data object does not give it.
struct Got {
  // Kept when GetData fails, so that a refused format can be told from one that renders as zero
  // bytes.
  std::string bytes = "(none)";
  DWORD tymed = TYMED_NULL;
};
// Asks through the data object, as another program would, instead of calling the source's render
// method. The index goes into lindex, where it picks one of several files; -1 names none. The
// bytes are copied out before ReleaseStgMedium, which gives up the memory or stream they lie in.
Got Fetch(DataSource* source, UINT format, DWORD media = TYMED_HGLOBAL, LONG index = -1) {
  Face<IDataObject> data;
  data.p = source->GetDataObject();
  FORMATETC request{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, index, media};
  STGMEDIUM medium{};
  Got got;
  if (FAILED(data->GetData(&request, &medium))) return got;
  got.bytes = BytesOf(medium);
  got.tymed = medium.tymed;
  ReleaseStgMedium(&medium);
  return got;
}

// The DROPFILES header in front of a list of file names: the offset of the first name, which is
// the header's own size of 4 + 12 + 4 = 20 bytes, then the drop point and its flag as zeros, then
// 0 for names in single-byte characters.
std::string Header() {
  return TransferBytes::Dword(20) + std::string(12, '\0') + TransferBytes::Dword(0);
}

// The Map helpers write straight into the server's indexes, so a test decides which index knows an
// object and in which spelling, without any file having to exist.
class DataSourceTest : public clienttest::UiServerTest {
 protected:
  void MapPath(const GUID& id, const std::string& name) {
    ASSERT_EQ(Index(ArkID_UNCToObjMap)->Map(name.c_str(), id), S_OK);
  }
  void MapUri(const GUID& id, const std::string& name) {
    ASSERT_EQ(Index(ArkID_URIToObjMap)->Map(name.c_str(), id), S_OK);
  }
  void MapWeb(const GUID& id, const std::string& url) {
    ASSERT_EQ(Index(ArkID_WebsWrapped)->Map(url.c_str(), id), S_OK);
  }
  // A file of the test's own; its real path.
  std::string MakeFile(const std::string& relative) {
    const std::string path = home() + "/" + relative;
    EXPECT_TRUE(CreateDirectories(path.substr(0, path.rfind('/'))));
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the path is used.
    std::ofstream(path) << "contents";
    char real[4096];
    // The home folder may itself be reached through a symbolic link. Resolving the path here lets
    // tests compare it with paths that the data source has resolved.
    EXPECT_NE(realpath(path.c_str(), real), nullptr);
    return real;
  }
  // The fresh profile of a category: version 1, flags 2, two words 0, the one category.
  static std::string ProfileOf(const GUID& category) {
    // 4 + 4 + 8 bytes stand before the list, and the list with its one GUID takes the other 20 of
    // the 36 bytes that the file group announces for such a file.
    return TransferBytes::Dword(1) + TransferBytes::Dword(2) + std::string(8, '\0') +
           TransferBytes::GuidList({category});
  }
};

// Each index can hold several names for one object, and only a path or a file URL counts as a
// location. kObject has a file URL and a web URL in the URI index; kThird has the same mixture in
// the path index, and its %20 must come back as a space.
TEST_F(DataSourceTest, AnObjectsLocationIsItsFirstPathOrFileUrlAndNeverAWebUrl) {
  MapUri(kObject, "file:///d/a.htm");
  MapUri(kObject, "http://example.com/a.htm");
  MapUri(kOther, "http://example.com/b.htm");
  MapPath(kThird, "file:///d/q%20r.txt");
  MapPath(kThird, "http://example.com/c.htm");
  DataSource* source = new DataSource;
  FacePtr<DataSource> holder(source);
  EXPECT_EQ(source->GetLocationOf(kObject), "/d/a.htm");
  EXPECT_EQ(source->GetLocationOf(kOther), "") << "indexed only under web URLs";
  EXPECT_EQ(source->GetLocationOf(kThird), "/d/q r.txt");

  // The same source is asked about kOther again after the index has changed, so the empty answer
  // from before must not have been kept.
  MapPath(kOther, "/d/z.txt");
  EXPECT_EQ(source->GetLocationOf(kOther), "/d/z.txt") << "the path index comes first";
  // The doubled slash and the one at the end are dropped before the lookup, which turns
  // "/d//z.txt/" into the indexed "/d/z.txt".
  EXPECT_EQ(source->FindObjectByPath("/d//z.txt/"), kOther) << "looked up in its stored form";
  EXPECT_EQ(source->FindObjectByPath("/d/missing.txt"), GUID_NULL);
}

// Only the real path is indexed, and both shortcuts reach it through a second link: "report"
// points to docs/report.txt, and "docs" points to real/docs. Stopping after the first link would
// give a path under which no object is found.
TEST_F(DataSourceTest, AResolvedShortcutIsTheRealPathUnderWhichTheTargetsObjectIsFound) {
  const std::string target = MakeFile("real/docs/report.txt");
  MapPath(kObject, target);
  ASSERT_EQ(symlink((home() + "/real/docs").c_str(), (home() + "/docs").c_str()), 0);
  ASSERT_EQ(symlink((home() + "/docs/report.txt").c_str(), (home() + "/report").c_str()), 0);
  // This shortcut is an ordinary file, not a symbolic link, so its URL has to be read and turned
  // into a path before the linked folder in that path can be resolved.
  std::ofstream(home() + "/Report.desktop")
      << "[Desktop Entry]\nType=Link\nURL=" << PathText::ToUrl(home() + "/docs/report.txt") << "\n";
  FacePtr<DataSource> source(new DataSource);
  for (const std::string& shortcut : {home() + "/report", home() + "/Report.desktop"}) {
    const std::string resolved = source->ResolveShortcut(shortcut);
    EXPECT_EQ(resolved, target) << shortcut;
    EXPECT_EQ(source->FindObjectByPath(resolved), kObject) << "the existing object is found";
  }
  // A path that is no shortcut gives an empty string and not the path itself, so a caller must
  // keep the original path in that case.
  EXPECT_EQ(source->ResolveShortcut(target), "") << "no shortcut";
}

TEST_F(DataSourceTest, AnObjectWithAFileOffersItsIdsAndItsFileInOrderAndEachReadsBack) {
  const std::string path = MakeFile("a/b.txt");
  // Indexed as a file URL, while the rendered formats below must carry the plain path.
  MapPath(kObject, PathText::ToUrl(path));
  FacePtr<DataSource> source(new DataSource);
  source->AddEntry(kObject, DataEntry::kObject);
  source->OfferFormats();
  // The order is compared too, since a reader that walks the offered formats may take the first
  // one it understands.
  EXPECT_EQ(source->OfferedFormats(),
            (std::vector<UINT>{Format("Pellin.IdBag"), Format("Pellin.ObjectSet"), CF_HDROP,
                               Format("Shell IDList Array")}));
  // 7 is copy (1), move (2) and link (4) together.
  EXPECT_EQ(source->AllowedEffects(), 7u);

  // The first NUL ends the only name, the second ends the list.
  EXPECT_EQ(Fetch(source.p, CF_HDROP).bytes, Header() + path + std::string(2, '\0'));
  const std::string ids = Fetch(source.p, Format("Pellin.IdBag")).bytes;
  EXPECT_EQ(ids, TransferBytes::GuidList({kObject}));
  // The source holds nothing but one object, so the list of all ids and the list of object ids are
  // the same bytes.
  EXPECT_EQ(Fetch(source.p, Format("Pellin.ObjectSet")).bytes, ids);
  EXPECT_EQ(Fetch(source.p, Format("Pellin.CategorySet")).bytes, "(none)") << "not offered";
  const auto lists =
      TransferBytes::ReadShellIdListArray(Fetch(source.p, Format("Shell IDList Array")).bytes);
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->size(), 1u);
  EXPECT_EQ(PathOfItemIdList((*lists)[0]), path);

  // The store's own reader of GUID lists reads what the source wrote.
  Interface<IGuidHandler> reader = PelServices::CreateGuidHandler();
  Face<IGuidList> read;
  read.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  IStream* stream = nullptr;
  // TRUE hands the memory block to the stream, which frees it on its last release; nothing else
  // here has to free it.
  ASSERT_EQ(CreateStreamOnHGlobal(GlobalOfBytes(ids), TRUE, &stream), S_OK);
  EXPECT_EQ(reader->ListFromStream(stream, read.p), S_OK);
  stream->Release();
  GUID first{};
  EXPECT_EQ(read->GetAt(0, &first), S_OK);
  EXPECT_EQ(first, kObject);
}

// The text is itself a URL, so it is offered both as a URL and as plain text. A source with no
// entries has neither formats nor effects, so there is nothing a target could accept.
TEST_F(DataSourceTest, ATextOnlySourceOffersTheUrlAndTheTextAndAnEmptyOneNothing) {
  FacePtr<DataSource> text(new DataSource);
  text->AddText("http://example.com/page");
  text->OfferFormats();
  EXPECT_EQ(text->OfferedFormats(), (std::vector<UINT>{Format("UniformResourceLocator"), CF_TEXT}));
  EXPECT_EQ(text->AllowedEffects(), 7u);
  // The length is given because a string made from the literal alone would stop at the NUL: 23
  // characters and the NUL make 24 bytes.
  EXPECT_EQ(Fetch(text.p, CF_TEXT).bytes, std::string("http://example.com/page\0", 24));
  EXPECT_EQ(Fetch(text.p, Format("UniformResourceLocator")).bytes,
            std::string("http://example.com/page\0", 24));

  FacePtr<DataSource> empty(new DataSource);
  empty->OfferFormats();
  EXPECT_TRUE(empty->OfferedFormats().empty());
  EXPECT_EQ(empty->AllowedEffects(), 0u);
}

TEST_F(DataSourceTest, AFormatIsOfferedOnlyWhenItCanRender) {
  ExpectReport("A COM interface method returned");  // the category that is not there
  MapWeb(kObject, "http://example.com/wrapped/");
  MapPath(kOther, "/no/such/file.txt");
  // Each entry lacks something: the first object has a web URL but no file, the second has a path
  // where no file exists, the category does not open, and the text is empty.
  FacePtr<DataSource> source(new DataSource);
  source->AddEntry(kObject, DataEntry::kObject);
  source->AddEntry(kOther, DataEntry::kObject);
  source->AddEntry(kThird, DataEntry::kCategory);
  source->AddText("");
  source->OfferFormats();
  // A URL of the wrapped webs but no text: no CF_TEXT. A file that does not exist: no ID list. A
  // category that does not open: no virtual file.
  EXPECT_EQ(source->OfferedFormats(),
            (std::vector<UINT>{Format("Pellin.IdBag"), Format("Pellin.ObjectSet"),
                               Format("Pellin.CategorySet"), CF_HDROP,
                               Format("UniformResourceLocator")}));
  // Compares the offer with the renderer: a format that is listed but cannot be rendered would
  // fail here by name.
  for (UINT format : source->OfferedFormats())
    EXPECT_NE(Fetch(source.p, format).bytes, "(none)") << ClipboardFormatName(format);
  // With the text empty, the URL can only come from the index of wrapped webs. It has 27
  // characters, 28 with its NUL.
  EXPECT_EQ(Fetch(source.p, Format("UniformResourceLocator")).bytes,
            std::string("http://example.com/wrapped/\0", 28));
  // The file list needs only the path, so the missing file stays in it although no ID list is
  // offered for it.
  EXPECT_EQ(Fetch(source.p, CF_HDROP).bytes, Header() + "/no/such/file.txt" + std::string(2, '\0'));
}

TEST_F(DataSourceTest, AStreamMediumIsHandedOverAtPositionZero) {
  FacePtr<DataSource> source(new DataSource);
  source->AddText("some text");
  source->OfferFormats();
  const Got stream = Fetch(source.p, CF_TEXT, TYMED_ISTREAM);
  EXPECT_EQ(stream.tymed, static_cast<DWORD>(TYMED_ISTREAM));
  EXPECT_EQ(stream.bytes, std::string("some text\0", 10)) << "read from where it stands";
  // When the reader accepts both media, memory is chosen over a stream.
  const Got memory = Fetch(source.p, CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM);
  EXPECT_EQ(memory.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(Fetch(source.p, CF_TEXT, TYMED_FILE).bytes, "(none)");

  Face<IDataObject> data;
  data.p = source->GetDataObject();
  FORMATETC request{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium{};
  // Called directly, because the medium chosen is written back into the request, and Fetch does
  // not show that.
  ASSERT_TRUE(source->OnRenderData(&request, &medium));
  EXPECT_EQ(request.tymed, static_cast<DWORD>(TYMED_ISTREAM)) << "the medium chosen";
  // Null here means that ReleaseStgMedium releases the stream itself and has no other owner to
  // tell.
  EXPECT_EQ(medium.pUnkForRelease, nullptr);
  ReleaseStgMedium(&medium);
  // FALSE leaves the medium with the caller, so the refusal has nothing to free.
  EXPECT_EQ(data->SetData(&request, &medium, FALSE), E_NOTIMPL) << "a target's data is refused";
  Face<IDataObject> again;
  again.p = source->GetDataObject();
  // Holds while the first pointer is still alive; the test says nothing about a request made after
  // the last holder let go.
  EXPECT_EQ(again.p, data.p) << "one data object while it is held";
}

TEST_F(DataSourceTest, CategoriesAreOfferedAsCategoryFilesWithTheirProfiles) {
  ExpectReport("A COM interface method returned");  // the category that is not there
  // The slash and the colon cannot stay in the file name and become underscores, while the space
  // is kept: "News_Web_ 2003.category".
  const GUID news = NewCategory("News/Web: 2003");
  const GUID trips = NewCategory("Trips");
  FacePtr<DataSource> both(new DataSource);
  both->AddEntry(news, DataEntry::kCategory);
  both->AddEntry(trips, DataEntry::kCategory);
  both->OfferFormats();
  // No object was added, so the format for object ids is missing here.
  EXPECT_EQ(both->OfferedFormats(),
            (std::vector<UINT>{Format("Pellin.IdBag"), Format("Pellin.CategorySet"),
                               Format("FileGroupDescriptor"), Format("FileContents"), CF_HDROP}));
  const std::string group = Fetch(both.p, Format("FileGroupDescriptor")).bytes;
  // The size does not follow the number of files: the source with a single usable category below
  // gives 999 bytes as well. A reader has to go by the count in front.
  EXPECT_EQ(group.size(), 999u);
  const auto files = TransferBytes::ReadFileGroupDescriptor(group);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].name, "News_Web_ 2003.category");
  EXPECT_EQ((*files)[0].size, 36u);
  EXPECT_EQ((*files)[1].name, "Trips.category");
  // The index of a FileContents request is the position of the file in the group descriptor,
  // starting at 0, on either medium.
  EXPECT_EQ(Fetch(both.p, Format("FileContents"), TYMED_HGLOBAL, 0).bytes, ProfileOf(news));
  EXPECT_EQ(Fetch(both.p, Format("FileContents"), TYMED_ISTREAM, 1).bytes, ProfileOf(trips));
  EXPECT_EQ(Fetch(both.p, Format("FileContents"), TYMED_HGLOBAL, -1).bytes, ProfileOf(news))
      << "a reader that names no index gets the first";
  // One past the last of the two files, so the request is refused.
  EXPECT_EQ(Fetch(both.p, Format("FileContents"), TYMED_HGLOBAL, 2).bytes, "(none)");

  FacePtr<DataSource> one(new DataSource);
  one->AddEntry(news, DataEntry::kCategory);
  one->AddEntry(kThird, DataEntry::kCategory);  // no such category
  one->OfferFormats();
  const std::string oneGroup = Fetch(one.p, Format("FileGroupDescriptor")).bytes;
  EXPECT_EQ(oneGroup.size(), 999u);
  // The count is in the first four bytes. Two categories were added, but the one that does not
  // open is left out of the group.
  EXPECT_EQ(oneGroup.substr(0, 4), TransferBytes::Dword(1));
}

// A reader fetches the group once and then asks for each file by its place in it, so the places
// must stay as announced.
TEST_F(DataSourceTest, FileContentsKeepTheirIndexesWhenACategoryFailsToOpenBetweenRequests) {
  const GUID first = NewCategory("First");
  const GUID second = NewCategory("Second");
  FacePtr<DataSource> source(new DataSource);
  source->AddEntry(first, DataEntry::kCategory);
  source->AddEntry(second, DataEntry::kCategory);
  source->OfferFormats();
  ASSERT_EQ(
      TransferBytes::ReadFileGroupDescriptor(Fetch(source.p, Format("FileGroupDescriptor")).bytes)
          ->size(),
      2u);
  // The first category goes while the reader walks the group.
  Face<ICategory> root = Root();
  ASSERT_EQ(root->ForgetSubcat(first), S_OK);
  // If the indexes were worked out again from the categories that still open, "Second" would move
  // to 0 and index 1 would be refused.
  EXPECT_EQ(Fetch(source.p, Format("FileContents"), TYMED_HGLOBAL, 1).bytes, ProfileOf(second));
}

TEST_F(DataSourceTest, ACategoryReachesOtherProgramsAsACategoryFileInTheFileList) {
  const GUID trips = NewCategory("Trips");
  const std::string path = MakeFile("b.txt");
  // Declared outside the block so that the path can still be checked once the data source is gone.
  std::string written;
  {
    FacePtr<DataSource> source(new DataSource);
    source->AddEntry(trips, DataEntry::kCategory);
    source->AddPath(path);
    source->OfferFormats();
    const std::vector<std::string> files = FilesOfDropFiles(Fetch(source.p, CF_HDROP).bytes);
    ASSERT_EQ(files.size(), 2u);
    // The category was added first, yet the real path comes before the file written for the
    // category.
    EXPECT_EQ(files[0], path);
    written = files[1];
    // A prefix test: rfind limited to position 0 gives 0 only when the path starts with the
    // transfer folder.
    EXPECT_EQ(written.rfind(RuntimeFolder() + "/transfer/", 0), 0u) << written;
    EXPECT_EQ(PathText::StripPath(written), "Trips.category");
    EXPECT_EQ(ReadWholeFile(written), ProfileOf(trips));
    // A file manager reads the file list as file URLs.
    Face<IDataObject> data;
    data.p = source->GetDataObject();
    std::unique_ptr<QMimeData> mime(RenderedMimeOf(data.p));
    const std::string uris = mime->data("text/uri-list").toStdString();
    EXPECT_NE(uris.find(FileUrlOfPath(written)), std::string::npos) << uris;
  }
  EXPECT_FALSE(PathFileExists(written.c_str())) << "the file goes with its data source";
  // The folder that held the file is removed with it, so repeated transfers do not pile up empty
  // folders.
  EXPECT_FALSE(IsDirectory(written.substr(0, written.rfind('/'))));
}

TEST_F(DataSourceTest, EachDragOrsItsContextIntoTheOneOfferedAndPrefersLink) {
  FacePtr<DataSource> source(new DataSource);
  source->AddText("http://example.com/");
  source->SetDragContext(2, false);
  // The second context joins the first instead of replacing it: 2 | 1 = 3.
  source->SetDragContext(1, true);
  Face<IDataObject> data;
  data.p = source->GetDataObject();
  EXPECT_EQ(source->GetDragContext(data.p), 3u);

  FacePtr<DataSource> dragged(new DataSource);
  dragged->AddText("http://example.com/");
  // Without a drag service the drags end at once; what they offered stays.
  dragged->StartDrag(0);
  // The second drag starts with the first one's context still on offer. Adding would give 2, while
  // 1 | 1 stays 1.
  dragged->StartDrag(0);
  Face<IDataObject> draggedData;
  draggedData.p = dragged->GetDataObject();
  EXPECT_EQ(dragged->GetDragContext(draggedData.p), 1u) << "1 ORed with the earlier 1";
  std::string effect;
  ASSERT_TRUE(
      DataFormats::ReadFormat(draggedData.p, dragged->PreferredDropEffectFormat(), &effect));
  EXPECT_EQ(effect, TransferBytes::Dword(DROPEFFECT_LINK));
  // The URL, the text, the drag context and the preferred effect. The second drag replaces the two
  // cached values; storing them again would make six.
  EXPECT_EQ(dragged->OfferedFormats().size(), 4u) << "the offers and the two cached values";
  // Without a data object there is no context to read, and the answer is 0 instead of a failure.
  EXPECT_EQ(dragged->GetDragContext(nullptr), 0u);
}

TEST_F(DataSourceTest, TheDropSourceShowsTheInitialFeedbackOnceThenWhatTheTargetReports) {
  Face<DataExport::DropSource> drop;
  drop.p = DataExport::DropSource::Make();
  // This effect is shown by the next GiveFeedback whatever the target reports, and is then used
  // up: the first call with COPY shows LINK, the second shows COPY.
  drop->SetPendingFeedback(DROPEFFECT_LINK);
  EXPECT_EQ(drop->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_EQ(drop->ShownEffect(), static_cast<DWORD>(DROPEFFECT_LINK));
  drop->GiveFeedback(DROPEFFECT_COPY);
  EXPECT_EQ(drop->ShownEffect(), static_cast<DWORD>(DROPEFFECT_COPY));
  // Escape is tested with the button still down, so it must win over the button. Without Escape, a
  // held button continues the drag and a released one drops.
  EXPECT_EQ(drop->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(drop->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(drop->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
}

TEST_F(DataSourceTest, IdentifiersAreCollectedIntoABagByKind) {
  FacePtr<DataSource> source(new DataSource);
  source->AddEntry(kObject, DataEntry::kObject);
  source->AddEntry(kOther, DataEntry::kCategory);
  source->AddEntry(kThird, DataEntry::kUnknown);
  Face<IIdBag> all;
  // 0 filters nothing, so the entry of unknown kind is counted as well. Passing a kind keeps only
  // the entries of that kind.
  all.p = source->CollectIds(0);
  LONG count = 0;
  all->GetLength(&count);
  EXPECT_EQ(count, 3);
  Face<IIdBag> categories;
  categories.p = source->CollectIds(DataEntry::kCategory);
  categories->GetLength(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(categories->InSet(kOther), S_OK);
}

}  // namespace
