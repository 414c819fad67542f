// The bar with the real server, offscreen, beside a web-browser control that a stand-in site gives
// as the host's browser: the pane's and the tree face's layouts, the site handed to the hosted
// controls, selections shown in the host's browser and pages it shows recognised, the host's
// reload and stop putting the clip header in again.
#include <QTreeView>

#include "Common/UI/WindowPlacement.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "explorerbar/WebPane/BarCommandIds.h"
#include "explorerbar/WebPane/BarRows.h"
#include "explorerbar/tests/bar_server_fixture.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/ui/toolbar_messages.h"

namespace webpanetest {
namespace {

using tamsel::testing::RunUntil;

// The tool bar's buttons in order (0 for a separator).
std::vector<int> ButtonIds(FlatToolbar& bar) {
  std::vector<int> ids;
  const int count = static_cast<int>(bar.SendMessage(TB_BUTTONCOUNT));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    bar.SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    if (button.idCommand != static_cast<int>(FlatToolbar::kChevronCommand))
      ids.push_back(button.idCommand);
  }
  return ids;
}

// The site a control holds, as its IUnknown (NULL when none).
IUnknown* SiteOf(IUnknown* control) {
  Face<IObjectWithSite> withSite;
  if (!control || FAILED(QueryInterfaceOf(control, &withSite.p)) || !withSite.p) return nullptr;
  IUnknown* site = nullptr;
  if (FAILED(withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(&site)))) return nullptr;
  site->Release();  // compared only
  return site;
}

TEST_F(BarServerTest, TheTreeOverTheAnnotationKeepsItsPlacesAsThePaneChangesSize) {
  TheBar* bar = OpenBand();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->SessionOpen());
  BarPane& pane = bar->Pane();
  ASSERT_NE(pane.Splitter().Handle(), nullptr);
  EXPECT_EQ(pane.Notice().Handle(), nullptr);
  // 500 pixels: the rows, asked for 400 and 100, share what the splitter's bars leave about four
  // to one.
  const RECT tree = GetWindowRectInParent(pane.Tree().Handle());
  const RECT annotation = GetWindowRectInParent(pane.Annotation().Handle());
  EXPECT_GT(pane.Overhead(), 0);
  EXPECT_EQ(RectHeight(tree) + RectHeight(annotation) + pane.Overhead(), 500);
  const double ratio = RectHeight(tree) * 1.0 / (RectHeight(tree) + RectHeight(annotation));
  EXPECT_NEAR(ratio, 0.8, 0.05);
  EXPECT_TRUE(pane.Annotation().HasControl()) << "the annotation control is installed";

  // The bar's tool bar: its own buttons, the design-mode switch hidden, at the right edge from
  // 20 pixels down; the picker between x = 4 and the tool bar.
  FlatToolbar& toolbar = *pane.Tree().Toolbar().Toolbar();
  using namespace BarCommandIds;
  EXPECT_EQ(ButtonIds(toolbar),
            (std::vector<int>{kStartBrowser, kSearch, 0, kSource, kRevert, kConvert, kExplore, 0,
                              kCapture, 0, kEditMode, kCrop, kDelete, kHighlight, kStrike, 0,
                              kHelp}));
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONHIDDEN, kEditMode));
  auto expectPlaces = [&](int width) {
    const RECT bar = GetWindowRectInParent(pane.Tree().Toolbar().Handle());
    const RECT picker = GetWindowRectInParent(pane.Tree().PickerWindow());
    EXPECT_EQ(bar.right, width);
    EXPECT_EQ(bar.top, 20);
    EXPECT_EQ(picker.left, 4);
    EXPECT_EQ(picker.right, bar.left - 1);
  };
  RECT face{};
  GetClientRect(pane.Tree().Handle(), &face);
  expectPlaces(RectWidth(face));

  // Resized as a host does: the ratio stays, the tool bar stays right, the minimums hold.
  SetWindowPos(pane.Handle(), nullptr, 0, 0, 320, 800, SWP_NOZORDER);
  RunUntil([] { return false; }, 50);
  const RECT taller = GetWindowRectInParent(pane.Tree().Handle());
  const RECT below = GetWindowRectInParent(pane.Annotation().Handle());
  EXPECT_NEAR(RectHeight(taller) * 1.0 / (RectHeight(taller) + RectHeight(below)), ratio, 0.01);
  GetClientRect(pane.Tree().Handle(), &face);
  EXPECT_EQ(RectWidth(face), 320 - 2 * SplitterWindow::kBorder);
  expectPlaces(RectWidth(face));
  SetWindowPos(pane.Handle(), nullptr, 0, 0, 320, 200, SWP_NOZORDER);
  RunUntil([] { return false; }, 50);
  EXPECT_GE(RectHeight(GetWindowRectInParent(pane.Tree().Handle())), kTopRowMinimum);
  EXPECT_GE(RectHeight(GetWindowRectInParent(pane.Annotation().Handle())), kBottomRowMinimum);
}

TEST_F(BarServerTest, TheHostedControlsGetTheBandsSiteAndLoseItWithTheSite) {
  TheBar* bar = OpenBand();
  ASSERT_NE(bar, nullptr);
  IUnknown* site = site_->NonDelegatingUnknown();
  BarPane& pane = bar->Pane();
  ASSERT_TRUE(RunUntil([&] { return pane.Tree().PickerWindow() != nullptr; }, kPageWaitMs));
  EXPECT_EQ(SiteOf(pane.Tree().Picker()), site);
  EXPECT_EQ(SiteOf(pane.Annotation().Control()), site);
  ASSERT_EQ(bar->SetSite(nullptr), S_OK);
  EXPECT_EQ(SiteOf(pane.Tree().Picker()), nullptr);
  EXPECT_EQ(SiteOf(pane.Annotation().Control()), nullptr);
  ASSERT_EQ(bar->SetSite(site), S_OK);
  EXPECT_EQ(SiteOf(pane.Tree().Picker()), site);
}

TEST_F(BarServerTest, ASelectionIsShownInTheHostsBrowserAndItsPagesAreRecognised) {
  const GUID research = NewCategory(ArkID_CategoryTree, "Research");
  TheBar* bar = OpenBand();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(WaitForTreeItem(research));
  // The bar's selection navigates the host's browser to the category's page.
  Tree().SelectInPicker(research, TRUE);
  GUID shown = GUID_NULL;
  ASSERT_TRUE(RunUntil([&] { return ArkIdOfTamselUrl(Shown(), &shown) && shown == research; },
                       kPageWaitMs))
      << Shown();
  // A page the host goes to by itself selects its category in the tree.
  ASSERT_EQ(browser_->Navigate(("tamsel:navigate?id=" + GuidToString(ArkID_MyNewClips)).c_str(),
                               0, "_top"),
            S_OK);
  ASSERT_TRUE(RunUntil([&] { return Tree().CurrentId() == ArkID_MyNewClips; }, kPageWaitMs));
  // Closed, the bar hears the browser no more.
  ASSERT_EQ(band_->CloseDW(0), S_OK);
  ASSERT_EQ(browser_->Navigate(("tamsel:navigate?id=" + GuidToString(research)).c_str(), 0, "_top"),
            S_OK);
  ASSERT_TRUE(RunUntil([&] { return ArkIdOfTamselUrl(Shown(), &shown) && shown == research; },
                       kPageWaitMs));
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(Tree().CurrentId(), ArkID_MyNewClips);
}

TEST_F(BarServerTest, TheHostsReloadPutsTheClipHeaderInAgainAndStopPutsItInAtOnce) {
  StockWeb web;
  ASSERT_TRUE(web.CapturePage(
      "<html><head><title>Clip</title></head><body><p>Kept words</p></body></html>", "",
      "http://example.test/page"));
  ASSERT_EQ(web.Commit(), S_OK);
  TheBar* bar = OpenBand();
  ASSERT_NE(bar, nullptr);
  Tree().NavigateToObject(web.id);
  ASSERT_TRUE(RunUntil([&] { return Tree().HeaderInserted(); }, kPageWaitMs)) << Shown();
  const char* headers = "document.querySelectorAll('div.clipObjectHeader').length";
  ASSERT_TRUE(RunUntil([&] { return EvaluateInPage(headers).toInt() == 1; }, kPageWaitMs));

  // A command of another group changes nothing.
  const GUID otherGroup = MakeGuid("{DE4BA900-59CA-11CF-9592-444553540000}");
  EXPECT_EQ(bar->Exec(&otherGroup, OLECMDID_REFRESH, 0, nullptr, nullptr), S_OK);
  EXPECT_TRUE(Tree().HeaderInserted());
  // The host reloads: the header goes into the reloaded page once it has completed.
  EXPECT_EQ(bar->Exec(nullptr, OLECMDID_REFRESH, 0, nullptr, nullptr), S_OK);
  EXPECT_FALSE(Tree().HeaderInserted());
  ASSERT_EQ(browser_->Refresh(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return Tree().HeaderInserted(); }, kPageWaitMs));
  ASSERT_TRUE(RunUntil([&] { return EvaluateInPage(headers).toInt() == 1; }, kPageWaitMs));
  // Stop runs the page's completion at once.
  EXPECT_EQ(bar->Exec(nullptr, OLECMDID_REFRESH, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(bar->Exec(nullptr, OLECMDID_STOP, 0, nullptr, nullptr), S_OK);
  EXPECT_TRUE(Tree().HeaderInserted());
}

}  // namespace
}  // namespace webpanetest
