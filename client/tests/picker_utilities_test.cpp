// The client utilities the picker brought: the drop effect the keys choose, image file names,
// GUID lists read from a medium, the icons of resources (only picture files are read, each id
// once), and copying a data source to the clipboard.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/FacePtr.h"
#include "Common/PathText.h"
#include "Common/tests/report_fixture.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/ImportEngine.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/IconCache.h"
#include "platform/base/files.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/ui_application.h"

namespace {

const GUID kA = MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
const GUID kB = MakeGuid("{FFEEDDCC-BBAA-9988-7766-554433221100}");

// Ctrl with Shift tries link, then copy, then move, and takes the first that is allowed. Ctrl
// alone means copy and Shift alone move, with no substitute. The value 99 stands for the caller's
// default effect, which comes back when the keys choose nothing or nothing allowed.
TEST(PickerUtilitiesTest, TheKeysHeldChooseAnAllowedEffect) {
  constexpr DWORD kCopy = DROPEFFECT_COPY, kMove = DROPEFFECT_MOVE, kLink = DROPEFFECT_LINK;
  struct Case {
    DWORD allowed, keys, expected;
  } cases[] = {
      {kCopy | kMove | kLink, MK_CONTROL | MK_SHIFT, kLink},
      {kCopy | kMove, MK_CONTROL | MK_SHIFT, kCopy},  // link not allowed: Ctrl's copy
      {kMove, MK_CONTROL | MK_SHIFT, kMove},          // nor copy: Shift's move
      {kCopy | kMove | kLink, MK_CONTROL, kCopy},
      {kMove | kLink, MK_CONTROL, 99},
      {kCopy | kMove | kLink, MK_SHIFT, kMove},
      {kCopy | kMove | kLink, 0, 99},
      {kCopy | kMove | kLink, MK_LBUTTON, 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataFormats::EffectForKeyState(c.allowed, 99, c.keys), c.expected)
        << c.allowed << " " << c.keys;
}

// Case is ignored and only the last extension of the last path part counts, so "e.tar.png" passes
// while "/dir.png/file" and "a.png.txt" do not.
TEST(PickerUtilitiesTest, ImageFileNamesGoByTheirExtensionAlone) {
  for (const char* name : {"a.jpg", "/p/b.JPEG", "c.Gif", "d.png", "e.tar.png"})
    EXPECT_TRUE(IsImageFileName(name)) << name;
  for (const char* name : {"a.jpe", "noextension", "/dir.png/file", "a.png.txt", "", ".png/x"})
    EXPECT_FALSE(IsImageFileName(name)) << name;
}

// ImportEngine leaves these members to its subclasses. The stubs make it possible to create one
// and test the inherited StreamFromMedium and Entries by themselves.
class EntryList final : public ImportEngine {
 public:
  HRESULT MakeObjects(IDataObject*) override { return E_NOTIMPL; }
  HRESULT MakeObjectsFromClipboard() override { return E_NOTIMPL; }
  void ShowProgress() override {}
  void CloseProgress() override {}
};

// Reduces the entries to id and kind, pairs that can be compared with an expected list in one
// step.
std::vector<std::pair<GUID, LONG>> Read(EntryList& entries) {
  std::vector<std::pair<GUID, LONG>> read;
  for (const DataEntry& e : entries.Entries()) read.emplace_back(e.id, e.kind);
  return read;
}

TEST(PickerUtilitiesTest, AGuidListIsReadFromAMemoryBlockOrAStream) {
  // The same bytes go through both kinds of medium. The second argument of StreamFromMedium
  // becomes the kind of every entry read, 2 for the block and 0 for the stream.
  const std::string list = TransferBytes::GuidList({kA, kB});
  EntryList fromBlock;
  STGMEDIUM block{};
  block.tymed = TYMED_HGLOBAL;
  block.hGlobal = GlobalOfBytes(list);
  EXPECT_EQ(fromBlock.StreamFromMedium(block, 2), S_OK);
  EXPECT_EQ(Read(fromBlock), (std::vector<std::pair<GUID, LONG>>{{kA, 2}, {kB, 2}}));
  // The block stays the medium's.
  EXPECT_EQ(GlobalSize(block.hGlobal), list.size());
  ReleaseStgMedium(&block);

  EntryList fromStream;
  STGMEDIUM stream{};
  stream.tymed = TYMED_ISTREAM;
  // TRUE hands the block to the stream, which frees it on its last release, so ReleaseStgMedium
  // below is all the cleanup needed.
  ASSERT_EQ(CreateStreamOnHGlobal(GlobalOfBytes(list), TRUE, &stream.pstm), S_OK);
  EXPECT_EQ(fromStream.StreamFromMedium(stream, 0), S_OK);
  EXPECT_EQ(Read(fromStream), (std::vector<std::pair<GUID, LONG>>{{kA, 0}, {kB, 0}}));
  ReleaseStgMedium(&stream);
}

TEST(PickerUtilitiesTest, StreamFromMediumAnswersFailuresAsFailures) {
  // A list opens with a four-byte count. Here it claims 1000 ids while the data holds one, so the
  // reader must not rely on the count alone.
  std::string tooFew = TransferBytes::GuidList({kA});
  tooFew.replace(0, 4, TransferBytes::Dword(1000));
  std::string negative = TransferBytes::GuidList({kA});
  // As a signed 32-bit number 0x80000001 is negative, though its low bits would pass for the
  // correct count of 1.
  negative.replace(0, 4, TransferBytes::Dword(0x80000001));
  // The last input is shorter than the count itself. Its length is given explicitly because the
  // string would otherwise end at the zero byte.
  for (const std::string& bytes : {tooFew, negative, std::string("\x01\x00", 2)}) {
    EntryList entries;
    STGMEDIUM block{};
    block.tymed = TYMED_HGLOBAL;
    block.hGlobal = GlobalOfBytes(bytes);
    EXPECT_TRUE(FAILED(entries.StreamFromMedium(block, 1)));
    // A failed read leaves no partial entries, not even the one id that is present in the first
    // two inputs.
    EXPECT_TRUE(entries.Entries().empty());
    ReleaseStgMedium(&block);
  }
  EntryList entries;
  STGMEDIUM other{};
  other.tymed = TYMED_FILE;
  EXPECT_EQ(entries.StreamFromMedium(other, 1), DV_E_TYMED);
  STGMEDIUM gone{};
  gone.tymed = TYMED_HGLOBAL;
  // This handle was never allocated, so the call must report a failure, and the medium is not
  // released afterwards because there is no block to free.
  gone.hGlobal = reinterpret_cast<HGLOBAL>(0x7654321);
  EXPECT_TRUE(FAILED(entries.StreamFromMedium(gone, 1)));
  EXPECT_TRUE(entries.Entries().empty());
}

class PickerUiUtilitiesTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_TRUE(EnsureUiApplication());
  }
  // A cache whose resource map answers from the table (an absent id: no location).
  IconCache CacheOver(std::map<GUID, std::string, GuidLess> table) {
    // The table is copied into the function, but the counter is reached through this, so a cache
    // must not outlive the fixture that made it.
    return IconCache([this, table](const GUID& id) {
      ++asked;
      ResourceProperty::Location location;
      auto found = table.find(id);
      if (found != table.end()) location = {true, found->second};
      return location;
    });
  }
  std::string Picture(const char* name) {
    const std::string path = home() + "/" + name;
    // QImage leaves new pixels uninitialised, hence the fill before saving.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  int asked = 0;
};

// The last comma separates the path from the index, so earlier commas stay in the path:
// "/a,b/c,d.ico,3" gives "/a,b/c,d.ico" and 3. With no comma, or nothing after it, the index is 0.
TEST_F(PickerUiUtilitiesTest, ALocationIsSplitAtItsLastComma) {
  struct Case {
    const char* location;
    const char* path;
    long index;
  } cases[] = {{"/usr/lib/prog,-101", "/usr/lib/prog", -101},
               {"/icons/a.png", "/icons/a.png", 0},
               {"/a,b/c,d.ico,3", "/a,b/c,d.ico", 3},
               {"/x.ico,", "/x.ico", 0}};
  for (const Case& c : cases) {
    const IconCache::IconPlace place = IconCache::SplitLocation(c.location);
    EXPECT_EQ(place.path, c.path) << c.location;
    EXPECT_EQ(place.index, c.index) << c.location;
  }
}

TEST_F(PickerUiUtilitiesTest, EachIdIsLookedUpOnceAndOnlyPictureFilesGiveIcons) {
  const GUID kPicture = kA, kProgram = kB;
  const GUID kDisguised = MakeGuid("{0D15C015-0000-4000-8000-000000000001}");
  const GUID kNowhere = MakeGuid("{0D15C015-0000-4000-8000-000000000002}");
  const std::string disguised = home() + "/program.png";
  // The file has a picture's name but a program's content, so a check of the extension alone would
  // let it through.
  ASSERT_TRUE(WriteFileAtomically(disguised, ReadWholeFile("/bin/sh").value_or("#!/bin/sh\n")));
  IconCache cache = CacheOver({{kPicture, Picture("icon.png") + ",0"},
                               {kProgram, "/bin/sh,0"},
                               {kDisguised, disguised + ",0"}});
  std::shared_ptr<IconHolder> icon = cache.Lookup(kPicture);
  ASSERT_TRUE(icon);
  EXPECT_NE(icon->Icon(), nullptr);
  EXPECT_EQ(cache.Lookup(kPicture), icon);
  for (const GUID& id : {kProgram, kDisguised, kNowhere}) {
    // A failed lookup still gives a holder, one whose icon is null. Keeping that holder is what
    // spares a second lookup of an id without a picture.
    std::shared_ptr<IconHolder> none = cache.Lookup(id);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Icon(), nullptr) << GuidToString(id);
    EXPECT_EQ(cache.Lookup(id), none);
  }
  // Four ids were each requested at least twice, yet the resource map was asked four times, once
  // for each.
  EXPECT_EQ(asked, 4);
}

TEST_F(PickerUiUtilitiesTest, ACopyGoesToTheClipboardWithItsFormats) {
  FacePtr<DataExport::DataSource> source(new DataExport::DataSource);
  source->AddEntry(kA, 1);
  source->AddEntry(kB, 2);
  ASSERT_EQ(source->CopyToClipboard(), S_OK);
  Face<IDataObject> held;
  held.p = source->GetDataObject();
  // OleIsCurrentClipboard answers S_FALSE for an object that is not on the clipboard, which is
  // also a success code, so S_OK is compared exactly.
  EXPECT_EQ(OleIsCurrentClipboard(held.p), S_OK);
  Face<IDataObject> pasted;
  // The pasted object is judged by the bytes it delivers, as OleGetClipboard need not return the
  // same pointer that was put there.
  ASSERT_EQ(OleGetClipboard(&pasted.p), S_OK);
  std::string bytes;
  ASSERT_TRUE(DataFormats::ReadFormat(pasted.p, source->FormatOf(DataFormats::kIdBag), &bytes));
  EXPECT_EQ(TransferBytes::ReadGuidList(bytes), (std::vector<GUID>{kA, kB}));
  // Emptying the clipboard makes it let go of the data object, so nothing from this test stays
  // there for a later one.
  OleSetClipboard(nullptr);
}

}  // namespace
