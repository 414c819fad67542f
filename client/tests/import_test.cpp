// The import of dropped and pasted data against a server object in this process (with the
// stand-in envelopes): which format is read, what each kind of item becomes and how it is named,
// folders, shortcuts and their loops, clips and text, adding to a category, and what happens when
// an import is aborted, entered again or left by its owner.
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/PathText.h"
#include "client/ActionManager/ActionSinker.h"
#include "client/DataHandling/DataImport.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/FileObjectFace.h"
#include "client/StockWeb.h"
#include "client/tests/action_fakes.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/window_api.h"

namespace {

using tamsel::testing::RunPending;
using tamsel::testing::RunUntil;

CLIPFORMAT Format(const char* name) {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormat(name));
}

// A data object offering the formats; the caller's reference.
Face<IDataObject> Data(std::vector<std::pair<CLIPFORMAT, std::string>> formats) {
  Face<IDataObject> data;
  data.p = MemoryDataObject::Make(std::move(formats));
  return data;
}

class ImportTest : public clienttest::UiServerTest {
 protected:
  void SetUp() override {
    UiServerTest::SetUp();
    drop = home() + "/drop";
    ASSERT_TRUE(CreateDirectories(drop));
    import = std::make_unique<DataImport>();
    import->showProgress = false;
  }
  void TearDown() override {
    import.reset();
    UiServerTest::TearDown();
  }

  // Writes a file under the drop folder (folders made as needed); its path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = drop + "/" + name;
    EXPECT_TRUE(CreateDirectories(path.substr(0, path.rfind('/'))));
    EXPECT_TRUE(WriteFileAtomically(path, text, 0644));
    return path;
  }
  std::string Link(const std::string& name, const std::string& target) {
    const std::string path = drop + "/" + name;
    EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    return path;
  }
  // One import of the files as a drop, the folder options set first.
  HRESULT Drop(const std::vector<std::string>& paths, LONG folderMode = DataImport::kFolderOnly) {
    import->Reset();
    import->showProgress = false;
    import->folderOptions.ask = false;
    import->folderOptions.mode = folderMode;
    return import->MakeObjects(Data({{CF_HDROP, DropFilesBytes(paths)}}).p);
  }
  HRESULT Paste(std::vector<std::pair<CLIPFORMAT, std::string>> formats) {
    import->Reset();
    import->showProgress = false;
    return import->MakeObjects(Data(std::move(formats)).p);
  }
  std::vector<GUID> Ids() const {
    std::vector<GUID> ids;
    for (const DataEntry& entry : import->Entries()) ids.push_back(entry.id);
    return ids;
  }
  GUID OnlyId() const {
    EXPECT_EQ(import->Entries().size(), 1u);
    return import->Entries().empty() ? GUID_NULL : import->Entries().front().id;
  }
  static std::string PathOf(const GUID& id) { return FileObjectFace(id).GetPath(); }
  static std::string SourceOf(const GUID& id) {
    StockWeb web(id);
    return web.BindToEnvelope() ? web.GetSourceUrl() : "<no web>";
  }
  // The names of the entries' objects: what a file object wraps, or a web object's source.
  std::vector<std::string> Described() {
    std::vector<std::string> described;
    for (const GUID& id : Ids()) {
      const std::string path = PathOf(id);
      described.push_back(NameOfObject(id) + " = " + (path.empty() ? SourceOf(id) : path));
    }
    return described;
  }

  std::string drop;
  std::unique_ptr<DataImport> import;
};

TEST_F(ImportTest, DroppedSetsKeepOnlyIdsThisDatabaseHoldsAsTheKindTheyClaim) {
  const GUID category = NewCategory("Shelf");
  const GUID object = NewObject();
  const GUID unknown = MakeGuid("{7A0D0000-0000-4000-8000-00000000DEAD}");
  for (int i = 0; i < 5; ++i) ExpectReport("is no ");
  // An object set naming a category and an id nobody knows: the object alone.
  ASSERT_EQ(
      Paste({{Format("Pellin.ObjectSet"), TransferBytes::GuidList({category, object, unknown})}}),
      S_OK);
  EXPECT_EQ(Ids(), std::vector<GUID>{object});
  // A category set naming an object: nothing.
  ASSERT_EQ(Paste({{Format("Pellin.CategorySet"), TransferBytes::GuidList({object, category})}}),
            S_OK);
  EXPECT_EQ(Ids(), std::vector<GUID>{category});
  // An identifier bag: objects and categories alike, unknown ids left out.
  ASSERT_EQ(Paste({{Format("Pellin.IdBag"), TransferBytes::GuidList({unknown, object, category})}}),
            S_OK);
  EXPECT_EQ(Ids(), (std::vector<GUID>{object, category}));
  // Adding them finds each kind by what the database holds.
  Interface<ICategory> shelf = PelServices().GetCategory(category);
  ASSERT_FALSE(shelf.IsEmpty());
  ASSERT_EQ(Paste({{Format("Pellin.ObjectSet"), TransferBytes::GuidList({unknown, object})}}),
            S_OK);
  EXPECT_EQ(import->AddImportedTo(shelf.p, true), S_OK);
  EXPECT_EQ(import->AddedCount(), 1u);
}

TEST_F(ImportTest, SetsAreReadFirstAndOtherwiseTheFirstFormatThatGivesAnEntry) {
  const GUID category = NewCategory("Shelf");
  const GUID object = NewObject();
  // Category and object sets: categories first, then objects, and nothing else is read.
  ASSERT_EQ(Paste({{Format("Pellin.ObjectSet"), TransferBytes::GuidList({object})},
                   {Format("Pellin.CategorySet"), TransferBytes::GuidList({category})},
                   {Format("UniformResourceLocator"), TransferBytes::Text("http://h/x")}}),
            S_OK);
  ASSERT_EQ(import->Entries().size(), 2u);
  EXPECT_EQ(import->Entries()[0].id, category);
  EXPECT_EQ(import->Entries()[0].kind, DataEntry::kCategory);
  EXPECT_EQ(import->Entries()[1].id, object);
  EXPECT_EQ(import->Entries()[1].kind, DataEntry::kObject);

  // A URL, an HTML clip and text: the URL alone.
  ExpectReport("Failed to attach to URL data source: http://h/page");
  ASSERT_EQ(Paste({{CF_TEXT, TransferBytes::Text("some text")},
                   {Format("HTML Format"), TransferBytes::Text("<p>clip</p>")},
                   {Format("UniformResourceLocator"), TransferBytes::Text("http://h/page?q=1")}}),
            S_OK);
  EXPECT_EQ(Described(), std::vector<std::string>{"h: page = http://h/page?q=1"});
  EXPECT_EQ(import->Formats()[static_cast<size_t>(import->ChosenFormat())].kind, DataFormats::kUrl);

  // Formats that are never read give nothing, and no failure.
  EXPECT_EQ(Paste({{Format("Shell IDList Array"), std::string(8, '\0')},
                   {Format("FileName"), TransferBytes::Text("/x")}}),
            S_OK);
  EXPECT_TRUE(import->Entries().empty());

  // An identifier bag gives entries of unknown kind, so the next readable format is read too.
  ASSERT_EQ(Paste({{Format("Pellin.IdBag"), TransferBytes::GuidList({object})},
                   {CF_TEXT, TransferBytes::Text("one two three four five")}}),
            S_OK);
  ASSERT_EQ(import->Entries().size(), 2u);
  EXPECT_EQ(import->Entries()[0].kind, DataEntry::kUnknown);
  EXPECT_EQ(NameOfObject(import->Entries()[1].id), "one two three four ");

  // A list that counts more than it holds is a failed read.
  EXPECT_EQ(Paste({{Format("Pellin.ObjectSet"), TransferBytes::Dword(5) + std::string(16, 'x')}}),
            E_UNEXPECTED);
  EXPECT_TRUE(import->Entries().empty());
  ExpectReport("does not hold what it counts");
}

TEST_F(ImportTest, FilesBecomeObjectsNamedAfterThemAndAreFoundAgainByPath) {
  const std::string report = Write("report.doc", "report");
  ASSERT_EQ(Drop({report}), S_OK);
  const GUID first = OnlyId();
  EXPECT_EQ(NameOfObject(first), "report.doc");
  EXPECT_EQ(PathOf(first), report);
  // A second import, and a symbolic link to the same file: the same object.
  ASSERT_EQ(Drop({report}), S_OK);
  EXPECT_EQ(OnlyId(), first);
  ASSERT_EQ(Drop({Link("report link", report)}), S_OK);
  EXPECT_EQ(OnlyId(), first);

  // Pages and text files become web objects of their files, named by title, excerpt or name.
  const std::string titled = Write("titled.htm", "<html><title>The Title</title><p>x</p></html>");
  const std::string untitled = Write("untitled.html", "<p>Hello, big wide world here</p>");
  const std::string empty = Write("empty.htm", "");
  const std::string notes = Write("notes.txt", "first words of the notes");
  ASSERT_EQ(Drop({titled, untitled, empty, notes}), S_OK);
  EXPECT_EQ(Described(),
            (std::vector<std::string>{"The Title = " + PathText::ToUrl(titled),
                                      "Hello, big wide world  = " + PathText::ToUrl(untitled),
                                      "empty = " + PathText::ToUrl(empty),
                                      "first words of the  = " + PathText::ToUrl(notes)}));
}

TEST_F(ImportTest, InternetShortcutsBecomeWebObjectsOfTheirUrlsNamedAfterTheFile) {
  ExpectReport("Failed to attach to URL data source");
  const std::string url = Write("a.url", "[InternetShortcut]\r\nURL=http://h/a\r\n");
  const std::string web = Write("Site.desktop", "[Desktop Entry]\nType=Link\nURL=https://s/\n");
  const std::string app = Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  ASSERT_EQ(Drop({url, web, app}), S_OK);
  EXPECT_EQ(Described(), (std::vector<std::string>{"a = http://h/a", "Site = https://s/",
                                                   "app.desktop = " + app}));
  // The same URL again is the same object, which keeps its name.
  const GUID first = Ids()[0];
  ASSERT_EQ(Paste({{Format("UniformResourceLocator"), TransferBytes::Text("http://h/a\nOther")}}),
            S_OK);
  EXPECT_EQ(OnlyId(), first);
  EXPECT_EQ(NameOfObject(first), "a");
}

TEST_F(ImportTest, FoldersAreReadByTheirModeAndAShortcutToAFolderIsTheFolder) {
  Write("docs/a.bin", "a");
  Write("docs/b.bin", "b");
  Write("docs/sub/c.bin", "c");
  auto names = [&] {
    std::vector<std::string> found;
    for (const GUID& id : Ids()) found.push_back(NameOfObject(id));
    return found;
  };
  ASSERT_EQ(Drop({drop + "/docs"}, DataImport::kFolderOnly), S_OK);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.bin", "b.bin"}));
  ASSERT_EQ(Drop({drop + "/docs"}, DataImport::kSkipFolder), S_OK);
  EXPECT_TRUE(Ids().empty());
  ASSERT_EQ(Drop({Link("docs link", drop + "/docs")}, DataImport::kWithSubfolders), S_OK);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));

  // Asked: the folder dialog's choice holds for this folder, and for all when ticked.
  import->Reset();
  import->showProgress = false;
  int asked = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(widget));
      if (!dialog || !widget->isVisible() || widget->windowTitle() != "Folder Import") continue;
      ++asked;
      EXPECT_EQ(GetDlgItemText(dialog->Handle(), 1205), drop + "/docs");
      SendDlgItemMessage(dialog->Handle(), 1213, BM_CLICK, 0, 0);
      SendDlgItemMessage(dialog->Handle(), 1215, BM_CLICK, 0, 0);
      SendDlgItemMessage(dialog->Handle(), IDOK, BM_CLICK, 0, 0);
    }
  });
  ASSERT_EQ(import->MakeObjects(Data({{CF_HDROP, DropFilesBytes({drop + "/docs"})}}).p), S_OK);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
  EXPECT_FALSE(import->folderOptions.ask);
  EXPECT_EQ(import->folderOptions.mode, DataImport::kWithSubfolders);
}

// A folder that links to its parent made the walk go round for ever, and two desktop links to
// each other made shortcut resolution do the same; a file reached through a link was imported
// twice.
TEST_F(ImportTest, FolderLoopsAndShortcutChainsImportEachFileOnceAndEnd) {
  const std::string a = Write("tree/a.bin", "a");
  const std::string b = Write("tree/sub/b.bin", "b");
  Link("tree/sub/up", drop + "/tree");
  Link("tree/b again.bin", b);
  Write("tree/one.desktop",
        "[Desktop Entry]\nType=Link\nURL=file://" + drop + "/tree/two.desktop\n");
  Write("tree/two.desktop",
        "[Desktop Entry]\nType=Link\nURL=file://" + drop + "/tree/one.desktop\n");
  Link("tree/loop1", drop + "/tree/loop2");
  Link("tree/loop2", drop + "/tree/loop1");
  ASSERT_EQ(Drop({drop + "/tree", drop + "/tree/sub"}, DataImport::kWithSubfolders), S_OK);
  EXPECT_EQ(Described(), (std::vector<std::string>{"a.bin = " + a, "b.bin = " + b}));
}

// A link to the folder above imported its siblings, and a link to "/" imported thousands of
// objects, device files among them: a folder import stays inside the dropped folder and takes
// regular files only.
TEST_F(ImportTest, AFolderImportStaysInsideTheDroppedFolderAndTakesRegularFilesOnly) {
  const std::string a = Write("tree/a.bin", "a");
  const std::string b = Write("tree/sub/b.bin", "b");
  Write("outside/secret.bin", "s");
  Write("outside/nested/deep.bin", "d");
  Link("tree/up", drop);
  Link("tree/root", "/");
  Link("tree/sub/out", drop + "/outside/nested");
  Link("tree/inner", drop + "/tree/sub");
  Link("tree/null", "/dev/null");
  Write("tree/away.desktop", "[Desktop Entry]\nType=Link\nURL=file://" + drop + "/outside\n");
  ASSERT_EQ(mkfifo((drop + "/tree/pipe").c_str(), 0600), 0);
  ExpectReport("DataImport::ImportFolder: skipped \"" + drop + "/tree/up\", a link to the folder");
  ExpectReport("DataImport::ImportFolder: skipped \"" + drop +
               "/tree/root\", a link to the folder");
  ExpectReport("DataImport::ImportFolder: skipped \"" + drop + "/tree/sub/out\"");
  ExpectReport("DataImport::ImportFolder: skipped \"" + drop + "/tree/away.desktop\"");
  ExpectReport("DataImport::ImportFolder: skipped \"/dev/null\", which is no regular file.");
  ExpectReport("DataImport::ImportFolder: skipped \"" + drop + "/tree/pipe\", which is no regular");
  ASSERT_EQ(Drop({drop + "/tree"}, DataImport::kWithSubfolders), S_OK);
  EXPECT_EQ(Described(), (std::vector<std::string>{"a.bin = " + a, "b.bin = " + b}));
  EXPECT_EQ(CountLogged("DataImport::ImportFolder: skipped"), 6);
}

// Reading a dropped FIFO for its title waited for a writer for ever, and a huge page was read
// whole into memory.
TEST_F(ImportTest, AFifoOrAHugeFileIsNeverReadWhole) {
  ExpectReport("Failed to attach to file data source: " + drop + "/pipe.htm");
  ASSERT_EQ(mkfifo((drop + "/pipe.htm").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((drop + "/fifo").c_str(), 0600), 0);
  const std::string huge = Write("huge.htm", "<html><title>Huge</title>");
  ASSERT_EQ(truncate(huge.c_str(), off_t{8} << 30), 0);  // sparse: 8 GiB of nothing after it
  ASSERT_EQ(Drop({drop + "/pipe.htm", drop + "/fifo", huge}), S_OK);
  EXPECT_EQ(Described(), (std::vector<std::string>{"pipe = " + PathText::ToUrl(drop + "/pipe.htm"),
                                                   "fifo = " + drop + "/fifo",
                                                   "Huge = " + PathText::ToUrl(huge)}));
}

TEST_F(ImportTest, UrlBlocksAndClipsBecomeWebObjectsAndClippingsNamedAsTheyShow) {
  ExpectReport("Failed to attach to URL data source");
  // A URL with a title on its next line, from a program that ends lines with CR LF.
  ASSERT_EQ(
      Paste({{Format("UniformResourceLocator"), TransferBytes::Text("http://h/p\r\nMy page")}}),
      S_OK);
  EXPECT_EQ(Described(), std::vector<std::string>{"My page = http://h/p"});
  ASSERT_EQ(Paste({{Format("Netscape Bookmark"), TransferBytes::Text("http://h/bm/")}}), S_OK);
  EXPECT_EQ(Described(), std::vector<std::string>{"h/bm = http://h/bm/"});

  // A single link is its URL; with its attribute name in capitals it is no link but a clipping.
  ASSERT_EQ(Paste({{Format("HTML Format"),
                    TransferBytes::Text("  <A class=x href=\"http://h/l?a=1&#38;b\">L</a> more")}}),
            S_OK);
  EXPECT_EQ(Described(), std::vector<std::string>{"h: l = http://h/l?a=1&b"});
  ASSERT_EQ(
      Paste({{Format("text/html"), TransferBytes::Text("<a HREF=\"http://h/l\">Big link</a>")}}),
      S_OK);
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(NameOfObject(Ids()[0]), "Big link");

  // Plain text: a clipping named after its first four words; its page escapes the text.
  ASSERT_EQ(Paste({{CF_TEXT, TransferBytes::Text("one two three four five <b>&")}}), S_OK);
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(NameOfObject(Ids()[0]), "one two three four ");
  StockWeb clipping(Ids()[0]);
  ASSERT_TRUE(clipping.BindToEnvelope());
  const std::string page =
      ReadWholeFile(PathText::FromUrl(clipping.GetIndexURI())).value_or("<no page>");
  EXPECT_NE(page.find("five &lt;b&gt;&amp;"), std::string::npos) << page;

  // The clipboard's HTML form: its description gives the source, its title the name, and text
  // beyond ASCII is kept as character references.
  const std::string html =
      "Version:0.9\r\nStartHTML:71\r\nSourceURL:http://h/src\r\n<html><head><title>Caf\xC3\xA9"
      "</title></head><body>x</body></html>";
  ASSERT_EQ(Paste({{Format("HTML Format"), TransferBytes::Text(html)}}), S_OK);
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(NameOfObject(Ids()[0]), "Caf\xC3\xA9");
  EXPECT_EQ(SourceOf(Ids()[0]), "http://h/src");

  // Hostile blocks end in a status: no terminator, odd lengths, UTF-16 of an odd length.
  for (const std::string& bytes : {std::string("no terminator"), std::string("\0\0\0", 3),
                                   std::string("a\0b", 3), std::string(1, '\xFF')}) {
    EXPECT_EQ(Paste({{Format("UniformResourceLocator"), bytes}}), S_OK);
    EXPECT_EQ(Paste({{Format("HTML Format"), bytes}}), S_OK);
    EXPECT_EQ(Paste({{CF_TEXT, bytes}}), S_OK);
  }
}

TEST_F(ImportTest, EntriesAreAddedByKindAndRefusalsDoNotStopTheRest) {
  Face<ICategory> shelf = Get(NewCategory("Shelf"));
  Face<ICategory> inner = NewSubcat(shelf.p, "Inner");
  const GUID object = NewObject();
  EXPECT_EQ(import->AddImportedTo(nullptr, false), E_INVALIDARG);
  EXPECT_EQ(import->AddImportedToCategory(MakeGuid("{0B1EC700-0000-4000-8000-0000000000FF}"), true),
            E_INVALIDARG);
  // The shelf into its own subcategory would be a cycle: refused, quietly, the rest added.
  import->AddEntry(IdOf(shelf.p), DataEntry::kCategory);
  import->AddEntry(object, DataEntry::kObject);
  EXPECT_EQ(import->AddImportedTo(inner.p, true), S_OK);
  EXPECT_EQ(Objects(inner.p), std::vector<GUID>{object});
  EXPECT_TRUE(Subcats(inner.p).empty());
}

// An identifier bag from another program names objects and categories alike; every one was
// added as an object, so a category became a member object of the target.
TEST_F(ImportTest, AForeignIdOfACategoryIsAddedAsASubcategory) {
  Face<ICategory> target = Get(NewCategory("Target"));
  const GUID category = NewCategory("Dropped");
  const GUID object = NewObject();
  ASSERT_EQ(Paste({{Format("Pellin.IdBag"), TransferBytes::GuidList({category, object})}}), S_OK);
  ASSERT_EQ(import->AddImportedToCategory(IdOf(target.p), true), S_OK);
  EXPECT_EQ(Subcats(target.p), std::vector<GUID>{category});
  EXPECT_EQ(Objects(target.p), std::vector<GUID>{object});
}

// A clipboard that could not be read was answered with a success code, so a paste that read
// nothing looked like a paste of nothing.
TEST_F(ImportTest, AClipboardFailureIsReportedAsAFailure) {
  ExpectReport("A COM interface method returned 0x800401d0");
  HRESULT fromOtherThread = S_OK;
  std::thread([&] { fromOtherThread = import->MakeObjectsFromClipboard(); }).join();
  EXPECT_EQ(fromOtherThread, HRESULT_FROM_WIN32(1418));
  // What this process put on the clipboard is pasted.
  Face<IDataObject> data = Data({{CF_TEXT, TransferBytes::Text("pasted words")}});
  ASSERT_EQ(OleSetClipboard(data.p), S_OK);
  EXPECT_EQ(import->MakeObjectsFromClipboard(), S_OK);
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(NameOfObject(Ids()[0]), "pasted words");
  OleSetClipboard(nullptr);
}

// A sink whose host records the set of objects an import handed on.
class RecordingSink final : public ActionSinker {
 public:
  using ActionSinker::ActionSinker;
  HRESULT OnImported(IIdBag* imported) override {
    handedOn = 0;
    if (imported) imported->GetLength(&handedOn);
    if (record) *record = handedOn;
    return S_OK;
  }
  LONG handedOn = -1;
  LONG* record = nullptr;  // where the count is kept beyond the sink's life
};

// Every `intervalMs` until stopped, while the thread runs its loop (also the import's pump).
void Every(int intervalMs, std::function<bool()> step) {
  auto* timer = new QTimer();
  timer->setInterval(intervalMs);
  QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
    if (!step()) timer->deleteLater();
  });
  timer->start();
}

// An abort that reached the reading of a drop ended it with a failure, so the objects made until
// then were never handed on and belonged to no category the user sees.
TEST_F(ImportTest, AnAbortAfterSomeObjectsWereMadeStillHandsThemOn) {
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) files.push_back(Write("many/f" + std::to_string(i), "x"));
  auto engine = std::make_unique<DataImport>();
  DataImport* running = engine.get();
  auto* sink = new RecordingSink(std::move(engine));
  sink->AddRef();
  Every(0, [&] {
    if (running->Entries().size() < 3) return true;
    SendMessage(running->Dialog().Handle(), WM_COMMAND,
                MAKEWPARAM(ImportDialog::kAbortId, BN_CLICKED), 0);
    return false;
  });
  DWORD effect = DROPEFFECT_NONE;
  Face<IDataObject> data = Data({{CF_HDROP, DropFilesBytes(files)}});
  EXPECT_EQ(sink->Drop(nullptr, data.p, DROPEFFECT_COPY, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_GE(sink->handedOn, 3);
  EXPECT_LT(sink->handedOn, 40);
  sink->Release();
}

// A host that let its sink go while the import's dialog ran the sink's drop (its window closed)
// freed the import under the running drop.
TEST_F(ImportTest, ASinkLetGoDuringItsImportStaysUntilTheImportEnds) {
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back(Write("many/f" + std::to_string(i), "x"));
  auto* sink = new RecordingSink(std::make_unique<DataImport>());
  sink->AddRef();
  LONG handedOn = -1;
  sink->record = &handedOn;
  Every(0, [&] {
    sink->Release();  // the host's only reference
    return false;
  });
  DWORD effect = DROPEFFECT_NONE;
  Face<IDataObject> data = Data({{CF_HDROP, DropFilesBytes(files)}});
  EXPECT_EQ(sink->Drop(nullptr, data.p, DROPEFFECT_COPY, &effect), S_OK);
  EXPECT_EQ(handedOn, 10);
}

// A drop, paste or reset that the pump let in while an import walked its entries emptied the
// list under it.
TEST_F(ImportTest, ASecondDropDuringAnImportLeavesTheEntriesBeingWalked) {
  Face<ICategory> shelf = Get(NewCategory("Shelf"));
  std::vector<GUID> objects;
  for (int i = 0; i < 5; ++i) objects.push_back(NewObject());
  for (const GUID& id : objects) import->AddEntry(id, DataEntry::kObject);
  import->showProgress = true;
  import->ShowProgress();
  ASSERT_TRUE(import->Dialog().HasWindow());
  std::vector<HRESULT> refused;
  Every(0, [&] {
    import->Reset();
    refused.push_back(import->MakeObjects(Data({{CF_TEXT, TransferBytes::Text("x")}}).p));
    refused.push_back(import->MakeObjectsFromClipboard());
    refused.push_back(import->AddImportedTo(shelf.p, true));
    return false;
  });
  EXPECT_EQ(import->AddImportedTo(shelf.p, false), S_OK);
  EXPECT_EQ(refused, (std::vector<HRESULT>{E_PENDING, E_PENDING, E_PENDING}));
  EXPECT_EQ(Objects(shelf.p), objects);
  EXPECT_EQ(Ids(), objects);
  import->CloseProgress();
}

// The host's window going away while the dialog ran its messages left the import reading a list
// that was gone.
TEST_F(ImportTest, ClosingTheHostWindowDuringAnImportEndsItWithWhatWasMade) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) files.push_back(Write("many/f" + std::to_string(i), "x"));
  // The dialog's window goes with its owner.
  import->showProgress = true;
  import->folderOptions.ask = false;
  import->ShowProgress();
  Every(0, [&] {
    if (import->Entries().size() < 2) return true;
    import->Dialog().DestroyWindow();  // as its owner's end destroys it
    return false;
  });
  EXPECT_EQ(import->MakeObjects(Data({{CF_HDROP, DropFilesBytes(files)}}).p), S_OK);
  EXPECT_GE(Ids().size(), 2u);
  EXPECT_LT(Ids().size(), 20u);

  // The import itself destroyed by its owner while it runs: the call ends without touching it.
  import->Reset();
  import->showProgress = true;
  import->folderOptions.ask = false;
  import->ShowProgress();
  Every(0, [&] {
    if (import->Entries().size() < 2) return true;
    import.reset();
    return false;
  });
  DataImport* running = import.get();
  EXPECT_EQ(running->MakeObjects(Data({{CF_HDROP, DropFilesBytes(files)}}).p), E_ABORT);
  EXPECT_EQ(import, nullptr);
}

}  // namespace
