// The page commands over a web-browser control showing pages of a local HTTP server, with the
// database server program, the populated database and the web envelope: what they capture and
// store, the tool bar's states, the discard question and the launch failure box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/PopupManager.h"
#include "Common/PrimaryDB.h"
#include "Common/Toolbar/FlatToolbar.h"
#include "Common/UI/ToolbarPane.h"
#include "browser/PageCommands/PageCommands.h"
#include "client/ActionManager/ActionManager.h"
#include "client/DataHandling/DiscardConfirmDialog.h"
#include "client/IESherpa/IESherpa.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/Sessions.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/registry/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/web/tests/web_view_fixture.h"
#include "search/Scout/ScoutIds.h"
#include "testsupport/clippings_database.h"
#include "testsupport/local_http_server.h"
#include "testsupport/users_folder.h"

namespace {

using namespace PageCommandIds;
using tamsel::testing::kViewWaitMs;
using tamsel::testing::RunUntil;

tamsel::testing::Answer Page(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
}

constexpr char kArticle[] =
    "<html><head><title>Article</title><style>p { color: navy; }</style></head><body>"
    "<p id=\"para\">Picked <b>words</b> caf\xC3\xA9</p><p>Other text</p></body></html>";
// Selects its first paragraph once loaded.
constexpr char kSelecting[] =
    "<html><head><title>Selecting</title></head><body><p id=\"para\">Picked <b>words</b> "
    "here</p><p>Other text</p><script>window.onload = function() {"
    "var r = document.createRange(); r.selectNode(document.getElementById('para'));"
    "var s = getSelection(); s.removeAllRanges(); s.addRange(r); };</script></body></html>";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> boxes;
int RecordBox(HWND, const char* text, const char* caption, UINT) {
  boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  return IDOK;
}

class PageCommandsTest : public tamsel::testing::WebViewTest,
                         public BrowserSource,
                         public PageCommandHost {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    if (HasFatalFailure()) return;
    PageCommandResourcesLinked();  // the tool bar's resources, as the browser program has them
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
    ASSERT_TRUE(tamsel::testing::PopulateWithClippingsFolder(Clips()));
    sherpa_.SetSource(this);
    actions_ = new ActionManager;
    previousHook_ = SetMessageBoxHook(&RecordBox);
    boxes.clear();
  }
  void TearDown() override {
    SetMessageBoxHook(previousHook_);
    commands_.reset();
    current_ = nullptr;
    actions_ = nullptr;
    if (Face<ICurator> server = services_.GetCurator(); server.p) {
      ICuratorAdmin* admin = nullptr;
      if (SUCCEEDED(
              server->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin)))) {
        admin->ForceShutdown();
        admin->Release();
      }
    }
    services_ = PelServices();
    WebViewTest::TearDown();
  }

  // BrowserSource
  Face<IWebBrowser2> GetBrowser() override { return Face<IWebBrowser2>(browser_); }
  // PageCommandHost
  IESherpa& Sherpa() override { return sherpa_; }
  StockWeb* CurrentObject() override { return current_.p; }
  GUID CurrentId() const override { return current_.p ? current_->id : GUID_NULL; }
  std::string CurrentUrl() override { return sherpa_.GetUrl(); }
  bool OnObjectPage() override { return onObjectPage_; }
  BOOL NavigateTo(const GUID& id, BOOL force) override {
    navigations_.push_back(id);
    EXPECT_TRUE(force);
    return TRUE;
  }
  void ShowCategory(const GUID& id, BOOL) override { shown_.push_back(id); }
  ActionManager* Actions() override { return actions_.p; }
  HWND Window() override { return frame_.Handle(); }
  INT_PTR RunAboutBox() override {
    ++aboutBoxes_;
    return aboutAnswer_;
  }

  PageCommands& Commands() {
    if (!commands_) commands_ = std::make_unique<PageCommands>(*this);
    return *commands_;
  }
  std::string Clips() const { return home() + "/Clips"; }

  void Show(const std::string& url) { NavigateAndWait(url); }
  // The page file of a clipping.
  std::string PageFileOf(const GUID& id) {
    StockWeb web(id);
    EXPECT_TRUE(web.BindToEnvelope());
    return PathText::FromUrl(web.GetIndexURI());
  }
  // Captures the whole article as a clipping, shows it and makes it the current object.
  GUID ShowArticleClipping(tamsel::testing::LocalServer& http) {
    Show(http.Url("/article"));
    FacePtr<StockWeb> made = Commands().CaptureClip();
    EXPECT_TRUE(made.p);
    if (!made.p) return GUID_NULL;
    current_ = FacePtr<StockWeb>(new StockWeb(made->id));
    Show(PathText::ToUrl(PageFileOf(made->id)));
    onObjectPage_ = true;
    return made->id;
  }
  // Puts markup at the start of the shown document's body, as the view does with a clip header.
  bool InsertAtBodyStart(const char* html) {
    Face<IHTMLDocument2> document = sherpa_.GetDocument();
    IHTMLElement* body = nullptr;
    if (document.IsEmpty() || document->get_body(&body) != S_OK || !body) return false;
    const HRESULT hr = body->insertAdjacentHTML("afterBegin", html);
    body->Release();
    return hr == S_OK;
  }
  std::vector<GUID> Members(const GUID& category) {
    std::vector<GUID> out;
    Interface<ICategory> found = services_.GetCategory(category);
    IObjectEnum* ids = nullptr;
    if (found.IsEmpty() || FAILED(found->ListDecreed(&ids))) return out;
    GUID id{};
    while (ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) out.push_back(id);
    ids->Release();
    return out;
  }
  // Runs the discard dialog the command shows with `answer` done to it.
  void RevertAnswering(const std::function<void(DiscardConfirmDialog&)>& answer) {
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<DiscardConfirmDialog*>(::Window::FromWidget(w));
        if (dialog) return answer(*dialog);
      }
    });
    Commands().Revert();
  }

  IESherpa sherpa_;
  FacePtr<StockWeb> current_;
  FacePtr<ActionManager> actions_;
  bool onObjectPage_ = false;
  int aboutBoxes_ = 0;
  INT_PTR aboutAnswer_ = IDCANCEL;
  std::vector<GUID> navigations_;
  std::vector<GUID> shown_;
  std::unique_ptr<PageCommands> commands_;
  PelServices services_;
  MessageBoxHook previousHook_ = nullptr;
};

// A selection is captured through the document into My New Clips, with its source named and the
// page's title; the user's clipboard is neither used nor changed.
TEST_F(PageCommandsTest, CapturedSelectionLandsInMyNewClipsAndLeavesTheClipboardAlone) {
  tamsel::testing::LocalServer http({{"/select", Page(kSelecting)}});
  QApplication::clipboard()->setText(QStringLiteral("foreign clipboard text"));
  Show(http.Url("/select"));
  ASSERT_TRUE(RunUntil([&] { return sherpa_.CanCopy(); }, kViewWaitMs));

  FacePtr<StockWeb> made = Commands().CaptureClip();
  ASSERT_TRUE(made.p);
  EXPECT_EQ(Members(ArkID_MyNewClips), std::vector<GUID>{made->id});
  const std::string page = ReadFile(PageFileOf(made->id));
  EXPECT_NE(page.find("Picked <b>words</b> here"), std::string::npos) << page;
  EXPECT_EQ(page.find("Other text"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Selecting</title>"), std::string::npos) << page;
  StockWeb web(made->id);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_EQ(web.GetSourceUrl(), http.Url("/select"));
  EXPECT_EQ(web.GetName(), "Selecting");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("foreign clipboard text"));
}

// Without a selection the whole page is captured with its head; My New Clips is made again when
// it went missing from the tree.
TEST_F(PageCommandsTest, WholePageCaptureKeepsItsHeadAndRemakesMyNewClips) {
  Interface<ICategory> tree = services_.GetCategory(ArkID_CategoryTree);
  ASSERT_FALSE(tree.IsEmpty());
  ASSERT_EQ(tree->ForgetSubcat(ArkID_MyNewClips), S_OK);
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  Show(http.Url("/article"));
  EXPECT_FALSE(sherpa_.CanCopy());

  Commands().Execute(kCapture);
  const std::vector<GUID> clips = Members(ArkID_MyNewClips);
  ASSERT_EQ(clips.size(), 1u);
  const std::string page = ReadFile(PageFileOf(clips[0]));
  EXPECT_NE(page.find("<style>p { color: navy; }</style>"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Article</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("caf&#233;"), std::string::npos) << page;
  ICategoryEnum* subcats = nullptr;
  ASSERT_EQ(tree->ListSubcats(&subcats), S_OK);
  EXPECT_EQ(subcats->HasObject(ArkID_MyNewClips), S_OK);
  subcats->Release();
}

// Highlighting works in the web engine, in light yellow, and the edit is stored into the
// clipping with the page's head and without the clip header the view added.
TEST_F(PageCommandsTest, HighlightAndStrikeAreLightYellowAndStruckInTheStoredClipping) {
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  ASSERT_TRUE(InsertAtBodyStart("<div class=\"clipObjectHeader\">Header text</div>"));
  sherpa_.SelectAll();
  ASSERT_TRUE(sherpa_.CanCopy());
  Commands().Execute(kHighlight);
  std::string page = ReadFile(PageFileOf(id));
  EXPECT_NE(page.find("background-color: rgb(255, 255, 153)"), std::string::npos) << page;
  EXPECT_NE(page.find("<style>p { color: navy; }</style>"), std::string::npos) << page;
  EXPECT_EQ(page.find("Header text"), std::string::npos) << page;
  EXPECT_FALSE(sherpa_.CanCopy());

  sherpa_.SelectAll();
  Commands().Execute(kStrike);
  page = ReadFile(PageFileOf(id));
  EXPECT_TRUE(page.find("<strike>") != std::string::npos ||
              page.find("line-through") != std::string::npos)
      << page;
  // The clipping is still the same object and keeps its source.
  StockWeb web(id);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_EQ(web.GetSourceUrl(), http.Url("/article"));
  EXPECT_EQ(Members(ArkID_MyNewClips), std::vector<GUID>{id});
}

// Cropping stores the selection into the clipping under the page's own head (its title and
// style sheet), without the clip header the view shows, and shows the clipping again.
TEST_F(PageCommandsTest, CropStoresTheSelectionUnderThePagesHeadAndShowsTheClippingAgain) {
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  ASSERT_TRUE(
      InsertAtBodyStart("<div class=\"clipObjectHeader\">Header text</div><p>Kept part</p>"));
  sherpa_.SelectAll();
  Commands().Execute(kCrop);
  const std::string page = ReadFile(PageFileOf(id));
  EXPECT_NE(page.find("Kept part"), std::string::npos) << page;
  EXPECT_NE(page.find("<style>p { color: navy; }</style>"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Article</title>"), std::string::npos) << page;
  EXPECT_EQ(page.find("Header text"), std::string::npos) << page;
  EXPECT_EQ(navigations_, std::vector<GUID>{id});
}

// An edit of a page that is no clipping captures it as a new clipping and shows that.
TEST_F(PageCommandsTest, DeletingFromAPageThatIsNoClippingCapturesAndShowsANewOne) {
  tamsel::testing::LocalServer http({{"/select", Page(kSelecting)}});
  Show(http.Url("/select"));
  ASSERT_TRUE(RunUntil([&] { return sherpa_.CanCopy(); }, kViewWaitMs));
  Commands().Execute(kDelete);
  EXPECT_EQ(BodyHtml().find("Picked"), std::string::npos);
  const std::vector<GUID> clips = Members(ArkID_MyNewClips);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(shown_, clips);
  const std::string page = ReadFile(PageFileOf(clips[0]));
  EXPECT_NE(page.find("Other text"), std::string::npos) << page;
  EXPECT_EQ(page.find("Picked"), std::string::npos) << page;
}

// The tool bar follows the page and the object: edit buttons need a selection; a captured
// clipping shows source, revert and explore; a link-only web whose folder is listed shows
// "clip" (convert) instead of revert; edit mode is checked while the document is editable.
TEST_F(PageCommandsTest, ButtonsFollowTheSelectionAndTheClippingsState) {
  ToolbarPane pane;
  ASSERT_TRUE(pane.Create(frame_.Handle(), RECT{0, 0, 18, 300}, 0xE801, kToolbarResource,
                          kHotBitmap, TRUE, FALSE, kMaskColour));
  FlatToolbar& bar = *pane.Toolbar();
  auto hidden = [&](UINT id) { return bar.SendMessage(TB_ISBUTTONHIDDEN, id, 0) != 0; };
  auto enabled = [&](UINT id) { return bar.SendMessage(TB_ISBUTTONENABLED, id, 0) != 0; };
  auto checked = [&](UINT id) { return bar.SendMessage(TB_ISBUTTONCHECKED, id, 0) != 0; };

  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  Commands().UpdateButtons(bar);
  for (UINT edit : {kDelete, kCrop, kHighlight, kStrike}) EXPECT_FALSE(enabled(edit)) << edit;
  EXPECT_FALSE(hidden(kSource));
  EXPECT_TRUE(enabled(kSource));
  EXPECT_FALSE(hidden(kRevert));
  EXPECT_FALSE(hidden(kExplore));
  EXPECT_TRUE(hidden(kConvert));
  EXPECT_FALSE(checked(kEditMode));

  sherpa_.SelectAll();
  Commands().Execute(kEditMode);
  Commands().UpdateButtons(bar);
  for (UINT edit : {kDelete, kCrop, kHighlight, kStrike}) EXPECT_TRUE(enabled(edit)) << edit;
  EXPECT_TRUE(checked(kEditMode));
  Commands().Execute(kEditMode);

  // Off the object's page: no source.
  onObjectPage_ = false;
  Commands().UpdateButtons(bar);
  EXPECT_TRUE(hidden(kSource));
  EXPECT_FALSE(enabled(kRevert));

  // A category: none of the clipping's buttons.
  current_ = FacePtr<StockWeb>(new StockWeb(ArkID_MyNewClips));
  Commands().UpdateButtons(bar);
  Commands().UpdateButtons(bar);
  for (UINT button : {kSource, kRevert, kConvert, kExplore}) EXPECT_TRUE(hidden(button)) << button;

  // A link-only web of a page: convert is offered, revert and explore are not.
  const std::string url = http.Url("/article");
  FacePtr<StockWeb> link = MakeStockWeb(url, 1, 0);
  ASSERT_TRUE(link.p);
  current_ = FacePtr<StockWeb>(new StockWeb(link->id));
  Commands().UpdateButtons(bar);
  EXPECT_FALSE(hidden(kConvert));
  EXPECT_TRUE(enabled(kConvert));
  EXPECT_TRUE(hidden(kRevert));
  EXPECT_TRUE(hidden(kExplore));

  // Converting captures the page shown into it: revert appears.
  Show(url);
  Commands().Execute(kConvert);
  EXPECT_EQ(navigations_.back(), link->id);
  current_ = FacePtr<StockWeb>(new StockWeb(link->id));
  Commands().UpdateButtons(bar);
  EXPECT_FALSE(hidden(kRevert));
  EXPECT_TRUE(hidden(kConvert));
  EXPECT_TRUE(std::filesystem::exists(PageFileOf(link->id)));
}

// The discard question's default answer keeps the clipping and its files; "Yes" with the box
// ticked makes the object refer to its source and keeps the files; "Yes" alone erases them.
TEST_F(PageCommandsTest, DiscardDialogsDefaultButtonKeepsTheFiles) {
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  const std::string file = PageFileOf(id);
  ASSERT_TRUE(std::filesystem::exists(file));
  auto linkOnly = [&] {
    StockWeb web(id);
    return web.BindToEnvelope() && web.envelope.p->IsLinkOnly() == S_OK;
  };

  RevertAnswering([](DiscardConfirmDialog& dialog) {
    MSG enter{dialog.Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    static_cast<::Window&>(dialog).PreTranslateMessage(&enter);
  });
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(linkOnly());
  EXPECT_TRUE(navigations_.empty());

  RevertAnswering([](DiscardConfirmDialog& dialog) {
    CheckDlgButton(dialog.Handle(), DiscardConfirmDialog::kKeepFilesId, BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_TRUE(linkOnly());
  EXPECT_TRUE(std::filesystem::exists(file));
  StockWeb web(id);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_EQ(web.GetIndexURI(), http.Url("/article"));
  EXPECT_EQ(navigations_, std::vector<GUID>{id});
}

TEST_F(PageCommandsTest, DiscardingWithoutTheBoxErasesTheLocalFiles) {
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  const std::string file = PageFileOf(id);
  RevertAnswering([](DiscardConfirmDialog& dialog) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  StockWeb web(id);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_EQ(web.envelope.p->IsLinkOnly(), S_OK);
  EXPECT_EQ(web.GetIndexURI(), http.Url("/article"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Explore opens the clipping's folder as a document (through the user's opener), never a program
// named by stored data; source shows the page the clipping was taken from.
TEST_F(PageCommandsTest, ExploreOpensTheClippingsFolderAndSourceShowsItsPage) {
  tamsel::testing::LocalServer http({{"/article", Page(kArticle)}});
  const GUID id = ShowArticleClipping(http);
  ASSERT_NE(id, GUID_NULL);
  const std::string bin = home() + "/bin";
  const std::string opened = home() + "/opened";
  ASSERT_TRUE(CreateDirectories(bin));
  ASSERT_TRUE(WriteFileAtomically(bin + "/xdg-open",
                                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + opened +
                                      ".tmp\"\nmv \"" + opened + ".tmp\" \"" + opened + "\"\n",
                                  0755));
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  Commands().Execute(kExplore);
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(opened); }, 5000));
  const std::string folder = std::filesystem::path(PageFileOf(id)).parent_path().string();
  EXPECT_EQ(ReadFile(opened), PathText::ToUrl(folder) + "\n");

  const int before = events_->completes;
  Commands().Execute(kSource);
  ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, kViewWaitMs));
  EXPECT_EQ(LocationUrl(), http.Url("/article"));
}

// The search command opens the search control in a window of its own.
TEST_F(PageCommandsTest, ASearchOpensTheSearchControlInAWindowOfItsOwn) {
  Commands().Execute(kSearch);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Commands().HostWindowCount(), 1u);
}

// A component that cannot be launched (here: the search tool's handler is not installed) is told
// to the user with its id; no window stays.
TEST_F(PageCommandsTest, ASearchThatCannotBeLaunchedSaysSoAndKeepsNoWindow) {
  ASSERT_EQ(services_.GetCategory(ComponentID_Search)->RemoveHandler(CLSID_ScoutActionHandler),
            S_OK);
  Commands().Execute(kSearch);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Failed to launch|FAILED To activate the component.\nThis is unexpected and is a sign "
            "that\nthe product is not installed correctly.\n\nRerun the setup tool."
            "{6A6AB960-72A0-11D4-9EF4-00C0F01C8614}");
  EXPECT_EQ(Commands().HostWindowCount(), 0u);

  // When the record names a folder of the user's, that is what the user is told.
  const std::string notes = home() + "/notes";
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(notes));
  PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", notes);
  boxes.clear();
  Commands().Execute(kSearch);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Search|" + NoDatabaseInFolderText(notes));
  EXPECT_EQ(Commands().HostWindowCount(), 0u);
}

// Help shows the about box; only its "View Manual" answer opens the manual, which a database
// without one says.
TEST_F(PageCommandsTest, HelpOpensTheManualOnlyWhenTheAboutBoxAsksForIt) {
  // Without the popup component the message comes as a plain message box, which the test records.
  ASSERT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, tamsel::testing::ClassKey(CLSID_PopupManager).c_str()),
            ERROR_SUCCESS);
  Commands().Execute(kHelp);
  EXPECT_EQ(aboutBoxes_, 1);
  EXPECT_TRUE(boxes.empty());
  aboutAnswer_ = kViewManual;
  Commands().Execute(kHelp);
  EXPECT_EQ(aboutBoxes_, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("There is no web entry listed for this window."), std::string::npos)
      << boxes[0];
}

}  // namespace
