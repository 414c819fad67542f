// The main frame with the real server: the start page, selection and navigation both ways, the
// clip header of captured clippings, the layouts kept across a restart, and the addresses the view
// refuses.
#include <signal.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include "Common/PathText.h"
#include "browser/PageCommands/PageText.h"
#include "browser/Tamsel/ArkBrowser.h"
#include "browser/Tamsel/BrowserIds.h"
#include "browser/Tamsel/FrameLayouts.h"
#include "browser/Tamsel/TundraApp.h"
#include "browser/TreePane/BrowserUtilities.h"
#include "browser/TreePane/TreeSinker.h"
#include "browser/tests/frame_fixture.h"
#include "client/ActionManager/HostLayout.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/SourceDataObject.h"
#include "client/GuidListFace.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/colors.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/toolbar_messages.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/local_http_server.h"
#include "testsupport/menu_answer.h"

namespace browsertest {
namespace {

using tamsel::testing::RunUntil;

// Whether the widget's picture holds a pixel of the colour.
bool Draws(QWidget* widget, QColor colour) {
  if (!widget) return false;
  const QImage shot = widget->grab().toImage();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

TEST_F(FrameTest, StartsOnTheTreePageAndASelectedCategoryShowsItsPage) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(WaitForTitle("Category Summary for The Category tree")) << Title() << " " << Shown();
  ASSERT_NE(frame->Tree().Picker(), nullptr) << "the picker was not hosted";
  ASSERT_TRUE(WaitForTreeItem(ArkID_MyNewClips));

  frame->Tree().SelectInPicker(ArkID_MyNewClips, TRUE);
  EXPECT_TRUE(WaitForTitle("Category Summary for My New Clips")) << Title();
  GUID shown = GUID_NULL;
  EXPECT_TRUE(ArkIdOfTamselUrl(Shown(), &shown));
  EXPECT_EQ(shown, ArkID_MyNewClips);
  EXPECT_EQ(frame->Tree().CurrentId(), ArkID_MyNewClips);
  // The drag handle offers the category and its page.
  const PageDragHandle::Offer offer = frame->Tree().DragOffer();
  EXPECT_EQ(offer.id, ArkID_MyNewClips);
  EXPECT_TRUE(offer.category);
  EXPECT_TRUE(ArkIdOfTamselUrl(offer.url, &shown) && shown == ArkID_MyNewClips) << offer.url;
  EXPECT_TRUE(IsWindowVisible(frame->Tree().DragHandle().Handle()));
  // The picker shows the selection in the caption colours.
  Window* picker = Window::FromHandle(frame->Tree().PickerWindow());
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(RunUntil(
      [&] { return Draws(picker->Widget(), ColorOf(GetSysColor(COLOR_ACTIVECAPTION))); }, 5000));
}

TEST_F(FrameTest, TheToolBarFollowsThePageAndTheCurrentObject) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  FlatToolbar* bar = frame->Tree().Toolbar().Toolbar();
  ASSERT_NE(bar, nullptr);
  // A category's page: nothing selected, no clipping: the edits are disabled, the clipping's
  // commands hidden.
  EXPECT_TRUE(RunUntil(
      [&] {
        return bar->SendMessage(TB_ISBUTTONHIDDEN, PageCommandIds::kSource, 0) &&
               bar->SendMessage(TB_ISBUTTONHIDDEN, PageCommandIds::kRevert, 0) &&
               !bar->SendMessage(TB_ISBUTTONENABLED, PageCommandIds::kDelete, 0) &&
               !bar->SendMessage(TB_ISBUTTONENABLED, PageCommandIds::kHighlight, 0);
      },
      5000));
  EXPECT_TRUE(bar->SendMessage(TB_ISBUTTONHIDDEN, PageCommandIds::kEditMode, 0));
  // Regression: the tip of "clip" was cut at "Places the item".
  NMTTDISPINFO tip{};
  tip.hdr = NMHDR{bar->Handle(), PageCommandIds::kCapture, TTN_GETDISPINFOA};
  bar->SendMessage(WM_NOTIFY, PageCommandIds::kCapture, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(tip.lpszText ? tip.lpszText : tip.szText,
               "Capture the selected portion (or the whole) as a new clipping. Places the item in "
               "My New Clips.");
}

TEST_F(FrameTest, FollowingALinkInThePageSelectsItsCategoryWithoutNavigatingAgain) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree")) << Title();
  RunInPage(
      "for (const a of document.querySelectorAll('a'))"
      "  if (a.textContent.trim() == 'My New Clips') { a.click(); break; }");
  ASSERT_TRUE(WaitForTitle("Category Summary for My New Clips")) << Title();
  EXPECT_TRUE(RunUntil([&] { return frame->Tree().CurrentId() == ArkID_MyNewClips; }, 5000));
  const std::string shown = Shown();
  // Selecting it again changes nothing: the page stays, no second load.
  frame->Tree().NavigateTo(ArkID_MyNewClips, FALSE);
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(Shown(), shown);
}

TEST_F(FrameTest, WindowAndSplitterLayoutSurviveARestart) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  SetWindowPos(frame->Handle(), nullptr, 40, 50, 700, 500,
               SWP_NOZORDER);  // the offscreen screen is 800 by 600
  frame->Columns().SetColumnInfo(0, 321, 15);
  frame->Columns().RecalcLayout();
  int width = 0;
  frame->Columns().GetColumnInfo(0, &width, nullptr);
  ASSERT_EQ(width, 321);
  RECT before{};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(frame->Handle(), &placement));
  before = placement.rcNormalPosition;
  Close();

  frame = Open();
  ASSERT_NE(frame, nullptr);
  placement = WINDOWPLACEMENT{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(frame->Handle(), &placement));
  const RECT after = placement.rcNormalPosition;
  EXPECT_TRUE(EqualRect(after, before))
      << after.left << "," << after.top << "," << after.right << "," << after.bottom << " for "
      << before.left << "," << before.top << "," << before.right << "," << before.bottom;
  frame->Columns().GetColumnInfo(0, &width, nullptr);
  EXPECT_EQ(width, 321);
}

TEST_F(FrameTest, AStoredWindowOffEveryScreenOpensOnTheScreen) {
  {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.SetRect(30000, 20000, 30800, 20600);
    window.Write();
  }
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(frame->Handle(), &rect));
  const HostScreens screens = CurrentHostScreens();
  EXPECT_LE(rect.right, screens.all.right);
  EXPECT_LE(rect.bottom, screens.all.bottom);
  EXPECT_GE(rect.left, screens.all.left);
  EXPECT_GE(rect.top, screens.all.top);
}

TEST_F(FrameTest, AStoredWindowFarBeyondAnyScreenIsNotTaken) {
  {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.SetRect(2147483000, -2147483600, 2147483647, 2147483647);
    window.show = 99;
    window.Write();
  }
  {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout stored(layouts, PropID_FrameWindowLayout);
    stored.Read();
    EXPECT_EQ(stored.rect.right, 0);
    EXPECT_EQ(stored.show, 1);
  }
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(frame->Handle(), &rect));
  const HostScreens screens = CurrentHostScreens();
  EXPECT_GE(rect.left, screens.all.left);
  EXPECT_LE(rect.right, screens.all.right);
}

TEST_F(FrameTest, TheClipHeaderGoesIntoTheClippingsPageAsEscapedText) {
  // A clipping whose name would be markup and script if it were pasted into either.
  StockWeb web;
  ASSERT_TRUE(
      web.CapturePage("<html><head><title>T</title></head><body><p id=own>Own text</p>"
                      "</body></html>",
                      "", "http://example.test/page"));
  const char* hostile =
      "x\"'); document.title='pwned'; ('<img src=q onerror=\"document.title="
      "'pwned'\"></script>";
  ASSERT_TRUE(web.SetName(hostile));
  ASSERT_EQ(web.Commit(), S_OK);
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  frame->Tree().NavigateToObject(web.id);
  ASSERT_TRUE(WaitForTitle("T")) << Title();
  EXPECT_TRUE(frame->Tree().HeaderInserted());
  std::string body;
  ASSERT_TRUE(RunUntil(
      [&] {
        Face<IHTMLDocument2> document = frame->Tree().Sherpa().GetDocument();
        Face<IHTMLElement> element;
        LPSTR html = nullptr;
        if (!document.p || FAILED(document->get_body(&element.p)) || !element.p ||
            FAILED(element->get_innerHTML(&html)) || !html)
          return false;
        body = html;
        CoTaskMemFree(html);
        return body.find("clipObjectHeader") != std::string::npos;
      },
      10000))
      << body;
  EXPECT_NE(body.find("Own text"), std::string::npos);
  EXPECT_NE(body.find("&lt;img src=q"), std::string::npos) << body;
  EXPECT_EQ(body.find("<img src=\"q\""), std::string::npos) << body;
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(frame->Tree().GetLocationName(), "T");
}

TEST_F(FrameTest, TheViewTakesOnlyAllowedAddressesFromTheBoxAndFromStoredLinks) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  const std::string shown = Shown();
  EXPECT_FALSE(frame->Tree().NavigateToUrl("javascript:document.title='pwned'"));
  EXPECT_FALSE(frame->Tree().NavigateToUrl("data:text/html,<title>pwned</title>"));
  EXPECT_FALSE(frame->Tree().NavigateToUrl(""));
  // A stored link whose address is script leads nowhere.
  FacePtr<StockWeb> link = MakeStockWeb("javascript:document.title='pwned'", 1, 0);
  ASSERT_NE(link->id, GUID_NULL);
  frame->Tree().NavigateTo(link->id, TRUE);
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Title(), "Category Summary for The Category tree - Tamsel Category Browser");
  // An allowed address is taken.
  EXPECT_TRUE(
      frame->Tree().NavigateToUrl("tamsel://navigate?id={9C60F455-E310-4F66-9325-D1CBF92A6AAC}"));
  EXPECT_TRUE(WaitForTitle("Category Summary for My New Clips")) << Title();
}

// The road of a clipping through the pane's tool bar: a page of a local web server captured into
// My New Clips, the clipping shown from the tree with its clip header, and a highlight and a
// deletion in it stored into the clipping (without the header).
TEST_F(FrameTest, ACapturedPageIsShownWithItsHeaderAndItsEditsAreStored) {
  const std::string article =
      "<html><head><title>Article</title></head><body><p id=\"keep\">Kept words</p>"
      "<p id=\"gone\">Doomed sentence</p></body></html>";
  tamsel::testing::LocalServer http({{"/article", {HtmlResponse(article)}}});
  MainFrame* frame = OpenOnPage(http.Url("/article"), "Article");
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();

  // Captured whole (nothing selected) through the tool bar's command.
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  const std::vector<GUID> clips = Members(ArkID_MyNewClips);
  ASSERT_EQ(clips.size(), 1u);
  const GUID clip = clips[0];
  StockWeb web(clip);
  ASSERT_TRUE(web.BindToEnvelope());
  const std::string file = PathText::FromUrl(web.GetIndexURI());
  ASSERT_FALSE(file.empty()) << web.GetIndexURI();

  // Shown from the tree (once the tree has heard of it): the clipping's own page, with its header.
  ASSERT_TRUE(WaitForTreeItem(clip));
  ASSERT_TRUE(tree.SelectInPicker(clip, TRUE));
  ASSERT_TRUE(RunUntil([&] { return tree.HeaderInserted(); }, kPageWaitMs)) << Shown();
  EXPECT_EQ(tree.CurrentId(), clip);
  EXPECT_TRUE(tree.OnObjectPage());

  // Highlighted: stored light yellow, without the header.
  RunInPage("getSelection().selectAllChildren(document.getElementById('keep'));");
  ASSERT_TRUE(RunUntil([&] { return tree.Sherpa().CanCopy(); }, 5000));
  tree.SendMessage(WM_COMMAND, PageCommandIds::kHighlight, 0);
  std::string stored = ReadWholeFile(file).value_or("");
  EXPECT_NE(stored.find("rgb(255, 255, 153)"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("clipObjectHeader"), std::string::npos) << stored;

  // Deleted: the sentence is gone from the stored page, the rest stays.
  RunInPage("getSelection().selectAllChildren(document.getElementById('gone'));");
  ASSERT_TRUE(RunUntil([&] { return tree.Sherpa().CanCopy(); }, 5000));
  tree.SendMessage(WM_COMMAND, PageCommandIds::kDelete, 0);
  stored = ReadWholeFile(file).value_or("");
  EXPECT_EQ(stored.find("Doomed sentence"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Kept words"), std::string::npos) << stored;
}

// Regression: "clip" pressed while a clipping was shown stored the view's clip header into the new
// clipping, which then showed two headers, the inner one naming the first clipping's page. The
// page is clipped whole, and then with a selection that takes in the header; each new clipping
// holds no header and is shown with its own alone.
TEST_F(FrameTest, ClippingAShownClippingLeavesTheViewsHeaderOut) {
  const std::string article =
      "<html><head><title>Article</title></head><body><p id=\"words\">Clipped words</p>"
      "</body></html>";
  tamsel::testing::LocalServer http({{"/article", {HtmlResponse(article)}}});
  MainFrame* frame = OpenOnPage(http.Url("/article"), "Article");
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  auto newClips = [&](const std::vector<GUID>& known) {
    std::vector<GUID> made;
    for (const GUID& id : Members(ArkID_MyNewClips))
      if (std::find(known.begin(), known.end(), id) == known.end()) made.push_back(id);
    return made;
  };
  auto shownHeaders = [&] {
    return EvaluateInPage("document.querySelectorAll('.clipObjectHeader').length").toInt();
  };
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  std::vector<GUID> clips = newClips({});
  ASSERT_EQ(clips.size(), 1u);

  const struct {
    const char* how;
    const char* select;  // a script that selects, or none for the whole page
  } roads[] = {{"the whole page", nullptr},
               {"a selection over the header", "getSelection().selectAllChildren(document.body);"}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.how);
    // The first clipping shown from the tree, with its header.
    ASSERT_TRUE(WaitForTreeItem(clips[0]));
    ASSERT_TRUE(tree.SelectInPicker(clips[0], TRUE));
    ASSERT_TRUE(RunUntil([&] { return tree.HeaderInserted() && shownHeaders() == 1; }, kPageWaitMs))
        << Shown();
    if (road.select) {
      RunInPage(road.select);
      ASSERT_TRUE(RunUntil([&] { return tree.Sherpa().CanCopy(); }, 5000));
    }
    tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
    const std::vector<GUID> made = newClips(clips);
    ASSERT_EQ(made.size(), 1u);
    clips.push_back(made[0]);
    StockWeb web(made[0]);
    ASSERT_TRUE(web.BindToEnvelope());
    const std::string stored =
        ReadWholeFile(PathText::FromUrl(web.GetIndexURI())).value_or("(no file)");
    EXPECT_EQ(stored.find("clipObjectHeader"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Clipped words"), std::string::npos) << stored;

    // The new clipping shown: one header, its own.
    ASSERT_TRUE(WaitForTreeItem(made[0]));
    ASSERT_TRUE(tree.SelectInPicker(made[0], TRUE));
    ASSERT_TRUE(RunUntil(
        [&] {
          return tree.CurrentId() == made[0] && tree.HeaderInserted() &&
                 EvaluateInPage("document.body.textContent").toString().contains("Clipped words");
        },
        kPageWaitMs))
        << Shown();
    EXPECT_EQ(shownHeaders(), 1);
  }
}

// Typing and the copy keys reach the page shown in the frame; the browser's own keys (reload,
// print, find, new window) do not, and reload nothing.
TEST_F(FrameTest, TypingAndCopyKeysReachThePageButTheBrowsersOwnKeysDoNot) {
  const std::string page =
      "<html><head><title>keys</title></head><body><p>keys</p><script>"
      "document.onkeydown = function(e) {"
      "  document.title += ' ' + (e.ctrlKey ? 'Control+' : '') + e.key; };</script>"
      "</body></html>";
  tamsel::testing::LocalServer http({{"/keys", {HtmlResponse(page)}}});
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  // The tree has loaded (a tree that loads takes the focus).
  ASSERT_TRUE(WaitForTreeItem(ArkID_MyNewClips));
  ASSERT_TRUE(frame->Tree().NavigateToUrl(http.Url("/keys")));
  ASSERT_TRUE(WaitForTitle("keys")) << Title();
  QWebEngineView* view = WebView();
  ASSERT_NE(view, nullptr);
  frame->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
  ASSERT_EQ(frame->View().TakeFocus(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 10000));
  QWidget* focus = QApplication::focusWidget();
  // The page takes keys once its renderer has the focus too: a first key shows when.
  ASSERT_TRUE(RunUntil(
      [&] {
        QTest::keyClick(focus, Qt::Key_X);
        return tamsel::testing::RunUntil(
            [&] { return frame->Tree().GetLocationName().find(" x") != std::string::npos; }, 500);
      },
      20000))
      << frame->Tree().GetLocationName();
  QTest::keyClick(focus, Qt::Key_F5);
  QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_A);
  QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_B);
  ASSERT_TRUE(RunUntil([&] { return frame->Tree().GetLocationName().ends_with(" b"); }, 10000))
      << frame->Tree().GetLocationName();
  const std::string seen = frame->Tree().GetLocationName() + " ";
  // The Control key itself comes as a key of its own.
  EXPECT_NE(seen.find(" a Control+Control Control+c b "), std::string::npos) << seen;
  for (const char* key : {" F5 ", " Control+p ", " Control+f ", " Control+n "})
    EXPECT_EQ(seen.find(key), std::string::npos) << key << "reached the page: " << seen;
  EXPECT_EQ(frame->Tree().Sherpa().GetUrl(), http.Url("/keys"));
}

// Items dropped on the top of the tree make a new category (the picker's answer to
// PEL_S_DROPANSWERED); categories dropped there, and drops elsewhere, are the picker's own.
TEST_F(FrameTest, ItemsDroppedOnTheTreeTopAskForANewCategory) {
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  auto* sink = new TreeSinker(&frame->Tree());
  sink->AddRef();
  GuidListFace top, other;
  ASSERT_EQ(top.AddTail(guid(ArkID_CategoryTree)), S_OK);
  ASSERT_EQ(other.AddTail(guid(ArkID_MyNewClips)), S_OK);
  Face<IDataObject> text;
  text.p = MemoryDataObject::Make({{CF_TEXT, std::string("words", 6)}});
  FacePtr<DataExport::DataSource> categories(new DataExport::DataSource);
  categories->AddEntry(ArkID_MyNewClips, DataEntry::kCategory);
  categories->OfferFormats();
  Face<IDataObject> categorySet;
  categorySet.p = DataExport::SourceDataObject::Make(categories.p);

  // Regression: the answer was every effect, which a drag source takes for a move.
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE, effect = DROPEFFECT_NONE;
  EXPECT_EQ(sink->GetDropEffect(top.p, text.p, &allowed, &effect), PEL_S_DROPANSWERED);
  EXPECT_EQ(allowed, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  Face<IDataObject> files;
  files.p = MemoryDataObject::Make({{CF_HDROP, std::string("x", 1)}});
  allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(sink->GetDropEffect(top.p, files.p, &allowed, &effect), PEL_S_DROPANSWERED);
  EXPECT_EQ(allowed, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  DWORD dropped = DROPEFFECT_NONE;
  EXPECT_EQ(sink->Drop(top.p, text.p, DROPEFFECT_COPY, &dropped), PEL_S_DROPANSWERED);
  EXPECT_EQ(dropped, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(sink->Drop(top.p, categorySet.p, DROPEFFECT_COPY, &dropped), PEL_S_NOTHANDLED);
  EXPECT_EQ(sink->GetDropEffect(other.p, text.p, &allowed, &effect), PEL_S_NOTHANDLED);
  EXPECT_EQ(sink->Drop(nullptr, text.p, DROPEFFECT_COPY, &dropped), PEL_S_NOTHANDLED);
  sink->Detach();
  EXPECT_EQ(sink->Drop(top.p, text.p, DROPEFFECT_COPY, &dropped), PEL_S_NOTHANDLED);
  sink->Release();
}

// Regression: after a change (a new subcategory, a rename) the page of the category shown kept
// the old names and contents until another category was selected.
TEST_F(FrameTest, ThePageShownFollowsTheChangesOfItsCategory) {
  const GUID seeds = NewCategory(ArkID_MyNewClips, "Seeds");
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  tree.SelectInPicker(ArkID_MyNewClips, TRUE);
  ASSERT_TRUE(WaitForTitle("Category Summary for My New Clips")) << Title();
  auto pageHolds = [&](const std::string& text) {
    return RunUntil(
        [&] { return WholeDocumentHtml(tree.Sherpa()).find(text) != std::string::npos; },
        kPageWaitMs);
  };
  ASSERT_TRUE(pageHolds(">Seeds<"));

  NewCategory(ArkID_MyNewClips, "Bulbs");
  EXPECT_TRUE(pageHolds(">Bulbs<")) << "a new subcategory";
  Interface<ICategory> inner = services_->GetCategory(seeds);
  ASSERT_FALSE(inner.IsEmpty());
  ASSERT_EQ(inner->SetName("Seedlings"), S_OK);
  EXPECT_TRUE(pageHolds(">Seedlings<")) << "a subcategory renamed";
  Interface<ICategory> shown = services_->GetCategory(ArkID_MyNewClips);
  ASSERT_EQ(shown->SetName("Clips I keep"), S_OK);
  EXPECT_TRUE(WaitForTitle("Category Summary for Clips I keep")) << "the category renamed";
  EXPECT_EQ(tree.CurrentId(), ArkID_MyNewClips);
}

// Regressions: "light" on a page that is no clipping made a clipping of the whole page without a
// word and left the view on the tree's top; "clip" said nothing, and clipped the web engine's
// error page of an address that could not be reached.
TEST_F(FrameTest, ClipAndEditsOfAPageThatIsNoClippingSayWhatTheyDoAndShowTheClipping) {
  const std::string article =
      "<html><head><title>Article</title></head><body><p id=\"keep\">Kept words</p></body></html>";
  tamsel::testing::LocalServer http({{"/article", {HtmlResponse(article)}}});
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  FlatToolbar* bar = tree.Toolbar().Toolbar();
  ASSERT_NE(bar, nullptr);
  auto clips = [&] { return Members(ArkID_MyNewClips); };

  // "clip" says what it made.
  ASSERT_TRUE(tree.NavigateToUrl(http.Url("/article")));
  ASSERT_TRUE(WaitForTitle("Article")) << Title();
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  ASSERT_EQ(clips().size(), 1u);
  EXPECT_EQ(tree.LastNote(), "Clipped into My New Clips as \"Article\".");

  // An edit asks first; declined, nothing is made.
  RunInPage("getSelection().selectAllChildren(document.getElementById('keep'));");
  ASSERT_TRUE(RunUntil([&] { return tree.Sherpa().CanCopy(); }, 5000));
  MessageBoxHook recording =
      SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDCANCEL; });
  tree.SendMessage(WM_COMMAND, PageCommandIds::kHighlight, 0);
  SetMessageBoxHook(recording);
  EXPECT_EQ(clips().size(), 1u);
  EXPECT_EQ(Shown(), http.Url("/article"));
  // Accepted: one new clipping, with the change, shown in the view and selected in the tree.
  Boxes().clear();
  tree.SendMessage(WM_COMMAND, PageCommandIds::kHighlight, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("This page is not a clipping."), std::string::npos);
  const std::vector<GUID> after = clips();
  ASSERT_EQ(after.size(), 2u);
  const GUID made = after[0] == tree.CurrentId() ? after[0] : after[1];
  EXPECT_EQ(tree.CurrentId(), made);
  StockWeb web(made);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_TRUE(RunUntil([&] { return SameUrl(Shown(), web.GetIndexURI()); }, kPageWaitMs))
      << Shown() << " " << web.GetIndexURI();
  EXPECT_NE(
      ReadWholeFile(PathText::FromUrl(web.GetIndexURI())).value_or("").find("rgb(255, 255, 153)"),
      std::string::npos);
  // Selected in the tree once the tree has it: the first clipping of the page is not.
  QTreeView* view = PickerTree();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(RunUntil(
      [&] {
        const QModelIndex current = view->currentIndex();
        return current.data().toString() == "Article" &&
               current.parent().data().toString() == "My New Clips";
      },
      kPageWaitMs))
      << view->currentIndex().data().toString().toStdString();
  EXPECT_EQ(tree.CurrentId(), made);

  // The engine's error page of an address that cannot be reached: nothing to clip.
  ASSERT_TRUE(tree.NavigateToUrl("http://127.0.0.1:9/"));
  ASSERT_TRUE(RunUntil([&] { return frame->View().ShowsErrorPage(); }, kPageWaitMs));
  EXPECT_TRUE(RunUntil(
      [&] { return !bar->SendMessage(TB_ISBUTTONENABLED, PageCommandIds::kCapture, 0); }, 5000));
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  EXPECT_EQ(clips().size(), 2u);
  EXPECT_EQ(tree.LastNote(), "There is nothing to clip: the page could not be loaded.");
}

// Regressions: a right click on the tree in the browser showed only the pane's "Open a URL", so
// the tree's own commands could not be reached; the box ignored what it could not show.
TEST_F(FrameTest, TheTreesMenuCarriesOpenAUrlAndTheBoxSaysWhatItCannotShow) {
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  QTreeView* tree = PickerTree();
  ASSERT_NE(tree, nullptr);
  QWidget* viewport = tree->viewport();
  const QPoint beside(8, viewport->height() - 6);

  // The press as the desktop delivers it opens no menu of the pane's.
  {
    tamsel::testing::MenuAnswer menu("");
    QContextMenuEvent press(QContextMenuEvent::Mouse, beside, viewport->mapToGlobal(beside));
    QApplication::sendEvent(viewport, &press);
    RunUntil([] { return false; }, 200);
    EXPECT_FALSE(menu.Answered());
  }
  // The tree's menu, with the browser's entry; the entry asks for an address.
  std::string answered;
  auto answerBox = [&](const std::string& text) {
    return tamsel::testing::DialogAnswer([&, text](Dialog& dialog) {
      answered = text;
      SetWindowText(dialog.GetDlgItem(IDC_URL_EDIT), text.c_str());
      dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
  };
  {
    tamsel::testing::DialogAnswer box = answerBox("not an address");
    tamsel::testing::MenuAnswer menu("Open a URL");
    QTest::mouseClick(viewport, Qt::RightButton, {}, beside);
    ASSERT_TRUE(menu.Answered());
    EXPECT_NE(std::find(menu.Entries().begin(), menu.Entries().end(), "Create toplevel category"),
              menu.Entries().end());
    EXPECT_TRUE(RunUntil([&] { return box.Answered(); }, 5000));
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Tamsel cannot show \"not an address\". Give a web address (http, https or ftp), a "
            "tamsel: address, or the full path of a document on this computer.");
  // A path: a missing file is said so, a document is shown.
  Boxes().clear();
  {
    tamsel::testing::DialogAnswer box = answerBox(home() + "/none.html");
    frame->Tree().OpenUrl();
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "There is no file or folder \"" + home() + "/none.html\".");
  const std::string page = home() + "/page one.html";
  ASSERT_TRUE(WriteFileAtomically(page, "<html><head><title>Local page</title></head></html>"));
  {
    tamsel::testing::DialogAnswer box = answerBox(page);
    frame->Tree().OpenUrl();
  }
  EXPECT_TRUE(WaitForTitle("Local page")) << Title();
  EXPECT_EQ(answered, page);
}

// Regression: with the database server killed under the running browser, the tree's commands and
// the page's clip did nothing and said nothing. The README's first steps work on a server started
// anew, and the tree follows it.
TEST_F(FrameTest, TheFirstStepsWorkOnAServerStartedAgainAfterItWasKilled) {
  const std::string article =
      "<html><head><title>Article</title></head><body><p>Kept words</p></body></html>";
  tamsel::testing::LocalServer http({{"/article", {HtmlResponse(article)}}});
  // What the test made is committed: the server stops once, and a new one serves the frame.
  {
    const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    Face<ICurator> server = services_->GetCurator();
    ASSERT_NE(server.p, nullptr);
    ForceShutdown(server.p);
    ASSERT_TRUE(tamsel::testing::WaitUntilGone(pid));
  }
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  ASSERT_TRUE(tree.NavigateToUrl(http.Url("/article")));
  ASSERT_TRUE(WaitForTitle("Article")) << Title();

  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ASSERT_NE(pid, 0);
  kill(pid, SIGKILL);
  ASSERT_TRUE(tamsel::testing::WaitUntilGone(pid));
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  EXPECT_EQ(tree.LastNote(), "Clipped into My New Clips as \"Article\".");
  EXPECT_TRUE(Boxes().empty());
  tree.SelectInPicker(ArkID_MyNewClips, TRUE);
  ASSERT_TRUE(WaitForTitle("Category Summary for My New Clips")) << Title();
  EXPECT_TRUE(RunUntil(
      [&] { return WholeDocumentHtml(tree.Sherpa()).find(">Article<") != std::string::npos; },
      kPageWaitMs));
  // The tree, shown a page of its own, follows the new server.
  QTreeView* view = PickerTree();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(RunUntil(
      [&] {
        const QModelIndex clips = view->currentIndex();
        view->expand(clips);
        return clips.data().toString() == "My New Clips" && view->model()->rowCount(clips) == 1 &&
               view->model()->index(0, 0, clips).data().toString() == "Article";
      },
      kPageWaitMs));
}

TEST_F(FrameTest, AFrameThatCannotBeMadeEndsTheStartWithAMessage) {
  TundraApp::loadFrameForTesting = [](MainFrame&, DWORD) { return FALSE; };
  {
    TundraApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.Frame(), nullptr);
    EXPECT_EQ(theFrame, nullptr);
    app.ExitInstance();
  }
  TundraApp::loadFrameForTesting = nullptr;
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("Unable to start internal managers."), std::string::npos);
}

}  // namespace
}  // namespace browsertest
