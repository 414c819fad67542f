// The control host window: where it opens (the layout arithmetic as a table), the test control
// embedded by class id and sized by its wishes, its layout saved and restored per control class,
// the pairs it hosts for the action manager, and its two commands.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "client/ActionManager/UIHost.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/tests/test_control/test_control.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The first rectangle spans all screens and limits where a window may lie; the second is the work
// area, used for centring. Their bottoms differ, 768 against 740, so a mix-up of the two shows in
// the expected numbers.
const HostScreens kScreen{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}};
// A second screen left of the primary one.
const HostScreens kTwoScreens{RECT{-1280, 0, 1024, 1024}, RECT{0, 0, 1024, 740}};

// A control's answer about its size: the wished size stands in ptMaxSize, while the track sizes
// are fixed limits that the sizes wished in these tests stay within or, for a height of 0, fall
// below.
MINMAXINFO Wishes(LONG cx, LONG cy) {
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{50, 30};
  info.ptMaxTrackSize = POINT{1024, 740};
  info.ptMaxSize = POINT{cx, cy};
  return info;
}

// EXPECT rather than ASSERT, so one run shows every edge that is wrong. Failures are reported at
// these lines, which is why the table loops add a SCOPED_TRACE to name the case.
void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST(HostLayoutTest, TheFirstTimeTheWindowTakesTheControlsWishesCentredOnTheWorkArea) {
  // A window still at 0,0 counts as not yet placed. The wishes plus the frame of 8 by 30 give 408
  // by 280, so left is (1024 - 408) / 2 = 308 and top is (740 - 280) / 2 = 230.
  const HostPlacement p =
      PlaceHostWindow(RECT{0, 0, 300, 300}, std::nullopt, Wishes(400, 250), SIZE{8, 30}, kScreen);
  ExpectRect(p.rect, 308, 230, 716, 510);
  EXPECT_EQ(p.show, 1);
  // A window that stands elsewhere keeps its place.
  const HostPlacement q =
      PlaceHostWindow(RECT{10, 20, 310, 320}, std::nullopt, Wishes(400, 250), SIZE{0, 0}, kScreen);
  // Only the size changes: from 10,20 the wished 400 by 250 reaches 410,270.
  ExpectRect(q.rect, 10, 20, 410, 270);
  EXPECT_EQ(WindowSizeForWishes(Wishes(400, 0), SIZE{0, 30}).cy, 30) << "a height below 1 is 0";
}

// A stored size that is too large is replaced by a fixed one, 600 wide or 440 high, not cut to the
// screen. A window past an edge is moved and keeps its size: a right edge at 1100 is 76 too far,
// so 900..1100 becomes 824..1024.
TEST(HostLayoutTest, AStoredLayoutWinsAndIsLimitedAndKeptOnTheScreens) {
  struct Case {
    const char* what;
    RECT stored;
    HostScreens screens;
    RECT expected;
  } cases[] = {
      {"as stored", {100, 100, 500, 400}, kScreen, {100, 100, 500, 400}},
      {"wider than the screen: 600", {10, 10, 2000, 400}, kScreen, {10, 10, 610, 400}},
      {"taller than the screen: 440", {10, 10, 400, 1000}, kScreen, {10, 10, 400, 450}},
      {"left edge off-screen", {-50, 10, 350, 210}, kScreen, {0, 10, 400, 210}},
      {"right edge off-screen", {900, 10, 1100, 210}, kScreen, {824, 10, 1024, 210}},
      {"top edge off-screen", {10, -20, 210, 180}, kScreen, {10, 0, 210, 200}},
      // UIHostKeepsTheWholeWindowOnScreenBottomEdgeIncluded
      {"bottom edge off-screen", {10, 700, 210, 900}, kScreen, {10, 568, 210, 768}},
      // UIHostKeepsNegativeCoordinatesOnAScreenLeftOfThePrimary
      {"on the screen left of the primary",
       {-1000, 100, -600, 400},
       kTwoScreens,
       {-1000, 100, -600, 400}},
      {"past the left screen's left edge",
       {-1300, 100, -900, 400},
       kTwoScreens,
       {-1280, 100, -880, 400}},
  };
  for (const Case& c : cases) {
    // The wishes of 400 by 250 are passed along but must not show in any result, since the stored
    // rectangle goes first. The show command 3 has to come through unchanged.
    const HostPlacement p = PlaceHostWindow(RECT{0, 0, 300, 300}, WindowLayoutRecord{c.stored, 3},
                                            Wishes(400, 250), SIZE{0, 0}, c.screens);
    SCOPED_TRACE(c.what);
    ExpectRect(p.rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    EXPECT_EQ(p.show, 3);
  }
  // An empty stored rectangle counts as none.
  const HostPlacement p = PlaceHostWindow(RECT{0, 0, 300, 300}, WindowLayoutRecord{},
                                          Wishes(400, 250), SIZE{0, 0}, kScreen);
  // Back to the wishes, centred with no frame: (1024 - 400) / 2 = 312 and (740 - 250) / 2 = 245.
  ExpectRect(p.rect, 312, 245, 712, 495);
}

TEST(HostLayoutTest, UIHostKeepsTheWholeWindowOnScreenBottomEdgeIncluded) {
  // The top lies on the screen, the bottom does not: the window moves up until all of it shows.
  ExpectRect(KeepOnScreens(RECT{10, 700, 210, 900}, kScreen.all), 10, 568, 210, 768);
  // Both axes are corrected in one call: 76 to the left and 132 up.
  ExpectRect(KeepOnScreens(RECT{900, 700, 1100, 900}, kScreen.all), 824, 568, 1024, 768);
  const HostPlacement p =
      PlaceHostWindow(RECT{0, 0, 300, 300}, WindowLayoutRecord{RECT{10, 600, 410, 800}, 1},
                      std::nullopt, SIZE{0, 0}, kScreen);
  // The stored bottom of 800 is 32 below the screens' 768, so the window moves up from 600 to 568.
  // The limit is the whole screen, not the work area's 740.
  ExpectRect(p.rect, 10, 568, 410, 768);
}

TEST(HostLayoutTest, UIHostKeepsNegativeCoordinatesOnAScreenLeftOfThePrimary) {
  // A negative left is valid as long as it lies within the combined rectangle. Only the second
  // call, 20 past the left edge at -1280, moves the window.
  ExpectRect(KeepOnScreens(RECT{-1000, 100, -600, 400}, kTwoScreens.all), -1000, 100, -600, 400);
  ExpectRect(KeepOnScreens(RECT{-1300, 100, -900, 400}, kTwoScreens.all), -1280, 100, -880, 400);
  const HostPlacement p =
      PlaceHostWindow(RECT{0, 0, 300, 300}, WindowLayoutRecord{RECT{-900, 50, -500, 350}, 1},
                      std::nullopt, SIZE{0, 0}, kTwoScreens);
  ExpectRect(p.rect, -900, 50, -500, 350);
}

TEST(HostLayoutTest, ARecordIsFiveLittleEndianLongsAndNothingElse) {
  // The values are picked to expose mistakes in the format: -1 checks the sign, and 0x01020304 has
  // four different bytes, so a wrong byte order shows. The order is left, top, right, bottom,
  // show, which puts the bottom at offset 12.
  const WindowLayoutRecord record{RECT{-1, 2, 300, 0x01020304}, 3};
  const std::string bytes = WindowLayoutBytes(record);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_EQ(bytes.substr(12, 4), std::string("\x04\x03\x02\x01", 4));
  WindowLayoutRecord back;
  ASSERT_TRUE(ReadWindowLayoutBytes(bytes, &back));
  EXPECT_TRUE(EqualRect(back.rect, record.rect));
  EXPECT_EQ(back.show, 3);
  // The length must be exactly 20 bytes: 19 and 21 are both refused.
  EXPECT_FALSE(ReadWindowLayoutBytes(bytes.substr(0, 19), &back));
  EXPECT_FALSE(ReadWindowLayoutBytes(bytes + "x", &back));
}

// A stored layout with far coordinates overflowed the signed arithmetic that places the window.
TEST(HostLayoutTest, FarCoordinatesAreRefusedOnReadAndCannotOverflowThePlacement) {
  constexpr LONG kMin = INT32_MIN, kMax = INT32_MAX;
  // Each rectangle has at least one coordinate beyond the limit. The last exceeds it by just one,
  // which pins the limit exactly.
  const RECT far[] = {{kMin, kMin, kMax, kMax},
                      {kMax - 100, 10, kMax, 110},
                      {kMin, 10, kMin + 100, 110},
                      {0, 0, kLayoutCoordinateLimit + 1, 100}};
  for (const RECT& r : far) {
    // Filled with known values first, to prove that a refused record leaves the caller's structure
    // as it was.
    WindowLayoutRecord read{RECT{1, 2, 3, 4}, 1};
    EXPECT_FALSE(ReadWindowLayoutBytes(WindowLayoutBytes(WindowLayoutRecord{r, 1}), &read));
    EXPECT_TRUE(EqualRect(read.rect, RECT{1, 2, 3, 4})) << "unchanged";
  }
  WindowLayoutRecord read;
  // The limit itself is still accepted, on the negative side as well as the positive.
  EXPECT_TRUE(
      ReadWindowLayoutBytes(WindowLayoutBytes(WindowLayoutRecord{
                                RECT{-kLayoutCoordinateLimit, 0, kLayoutCoordinateLimit, 10}, 3}),
                            &read));
  // The show command is checked too: -1 and 12 are refused even though the rectangle is fine.
  EXPECT_FALSE(
      ReadWindowLayoutBytes(WindowLayoutBytes(WindowLayoutRecord{RECT{0, 0, 9, 9}, -1}), &read))
      << "no show command";
  EXPECT_FALSE(
      ReadWindowLayoutBytes(WindowLayoutBytes(WindowLayoutRecord{RECT{0, 0, 9, 9}, 12}), &read));

  // Placed as they are (from another source than a stored record), they end on the screen.
  struct Case {
    RECT stored;
    RECT expected;
  } cases[] = {
      {{kMin, kMin, kMax, kMax}, {0, 0, 600, 440}},
      {{kMax - 100, 10, kMax, 110}, {924, 10, 1024, 110}},
      {{kMin, 10, kMin + 100, 110}, {0, 10, 100, 110}},
      {{10, kMax - 50, 110, kMax}, {10, 718, 110, 768}},
      {{kMin, kMin, kMin + 10, kMin + 10}, {0, 0, 10, 10}},
  };
  // Small far rectangles keep their size: one 100 wide at the far right ends at 924..1024, and one
  // 50 high at the far bottom at 718..768. The first case spans the whole range and so falls back
  // to 600 by 440.
  for (const Case& c : cases) {
    const HostPlacement p = PlaceHostWindow(RECT{0, 0, 300, 300}, WindowLayoutRecord{c.stored, 1},
                                            std::nullopt, SIZE{0, 0}, kScreen);
    SCOPED_TRACE(::testing::Message() << c.stored.left << "," << c.stored.top);
    ExpectRect(p.rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
  }
  // The true difference, 4294967295, does not fit a LONG, so the width stops at the largest value
  // instead of wrapping to -1. The height below stops at the smallest in the same way.
  EXPECT_EQ(RectWidth(RECT{kMin, 0, kMax, 0}), kMax);
  EXPECT_EQ(RectHeight(RECT{0, kMax, 0, kMin}), kMin);
}

// The manager's side of a host: which pairs ended.
class Manager final : public ActionHostManager {
 public:
  // Only records the pair, so the tests can check which pairs ended and that each was reported
  // once.
  void ItemActionEnded(const ActionPair& pair) override { ended.push_back(pair); }
  std::vector<ActionPair> ended;
};

// Two different ids, so that swapping them gives a pair that is not the hosted one.
const GUID kObject = MakeGuid("{11111111-2222-3333-4444-555555555555}");
const GUID kSearch = MakeGuid("{AF188880-8543-11D3-88EF-00C0F01CA6A0}");

class UIHostTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CallEntryPoint(Canonical(TEST_CONTROL_PATH), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  // The base class cleans up while COM is still initialised; CoUninitialize comes last, in the
  // reverse order of SetUp.
  void TearDown() override {
    UiTest::TearDown();
    CoUninitialize();
  }
  // Members of the fixture, so they outlive the hosts made in a test and carry a layout from one
  // host to the next. Each test starts with an empty store and no ended pairs.
  MemoryLayoutStore layouts;
  Manager manager;
};

TEST_F(UIHostTest, TheControlIsEmbeddedByClassIdSizedByNegotiationAndItsLayoutComesBack) {
  RECT firstRect{};
  {
    // The inner block ends the first host's life before the second is made, so the layout can
    // reach the second only through the store.
    UIHost host(&layouts);
    ASSERT_TRUE(host.Create(nullptr, "Search"));
    ActionHost* site = host.Site();
    site->SetManager(&manager);
    EXPECT_TRUE(site->CanHost(CLSID_TestControl));
    ASSERT_TRUE(site->Host(ActionPair{kObject, kSearch}, CLSID_TestControl));
    EXPECT_EQ(host.IdentityGuid(), CLSID_TestControl);
    ASSERT_TRUE(host.ControlCreated());
    EXPECT_FALSE(site->CanHost(CLSID_TestControl)) << "one control for the window's life";
    // A different pair is refused once a control is there, while repeating the hosted pair
    // succeeds without making another control.
    EXPECT_FALSE(site->Host(ActionPair{kSearch, kObject}, CLSID_TestControl));
    EXPECT_TRUE(site->Host(ActionPair{kObject, kSearch}, CLSID_TestControl)) << "already shown";

    // The control wished 400 by 250: that is the client area, in the middle of the work area.
    RECT client{};
    GetClientRect(host.Handle(), &client);
    EXPECT_EQ(RectWidth(client), 400);
    EXPECT_EQ(RectHeight(client), 250);
    GetClientRect(host.Control().ControlWindow(), &client);
    EXPECT_EQ(RectWidth(client), 400) << "the control fills the client area";
    GetWindowRect(host.Handle(), &firstRect);
    const RECT work = PrimaryWorkArea();
    // Halving odd sums rounds, hence the tolerance of 2 pixels.
    EXPECT_NEAR((firstRect.left + firstRect.right) / 2, (work.left + work.right) / 2, 2);
    EXPECT_TRUE(IsWindowVisible(host.Handle()));

    Face<IUnknown> control = site->GetControl(ActionPair{kObject, kSearch});
    ITestControl* test = nullptr;
    ASSERT_EQ(QueryInterfaceOf(control.p, &test), S_OK);
    // QueryInterfaceOf returned a reference of its own, which is given back at once; only the fact
    // that the control has the interface matters here.
    test->Release();
    EXPECT_TRUE(site->GetControl(ActionPair{kSearch, kSearch}).IsEmpty());

    // The user moves and sizes the window, then closes it: the layout is kept for the class.
    SetWindowPos(host.Handle(), nullptr, 40, 50, 500, 320, SWP_NOZORDER);
    // Read before the close, because the handle is null afterwards. This is the rectangle the
    // second host must open with.
    GetWindowRect(host.Handle(), &firstRect);
    host.Widget()->close();
    EXPECT_EQ(host.Handle(), nullptr);
    ASSERT_EQ(manager.ended.size(), 1u) << "the window's end ended its pair";
    EXPECT_EQ(layouts.Writes(), 1);
  }
  UIHost again(&layouts);
  ASSERT_TRUE(again.Create(nullptr, "Search"));
  ASSERT_TRUE(again.Site()->Host(ActionPair{kObject, kSearch}, CLSID_TestControl));
  RECT r{};
  GetWindowRect(again.Handle(), &r);
  EXPECT_TRUE(EqualRect(r, firstRect)) << "the next time it opens where and as it was closed";

  // Closing without a move rewrites nothing.
  again.SendMessage(WM_COMMAND, UIHost::kCloseCommand, 0);
  // Still the one write of the first host: the rectangle at closing equals the stored one.
  EXPECT_EQ(layouts.Writes(), 1);
}

TEST_F(UIHostTest, UnhostingTellsTheManagerSavesTheLayoutAndClosesTheWindow) {
  UIHost host(&layouts);
  ASSERT_TRUE(host.Create(nullptr, "Search"));
  ActionHost* site = host.Site();
  // Unhost closes the window, and the site is still called after that, so the test holds its own
  // reference until the Release at the end.
  site->AddRef();
  site->SetManager(&manager);
  ASSERT_TRUE(site->Host(ActionPair{kObject, kSearch}, CLSID_TestControl));
  // The swapped pair is not the hosted one, so this call must leave the window open for the next.
  EXPECT_FALSE(site->Unhost(ActionPair{kSearch, kObject}));
  EXPECT_TRUE(site->Unhost(ActionPair{kObject, kSearch}));
  ASSERT_EQ(manager.ended.size(), 1u) << "told once, not again when the window went";
  EXPECT_EQ(manager.ended[0].object, kObject);
  EXPECT_EQ(host.Handle(), nullptr);
  // The window was never moved, yet its layout is written, because the store held none for this
  // class.
  EXPECT_EQ(layouts.Writes(), 1);
  // The manager's reference outlives the window safely.
  EXPECT_FALSE(site->CanHost(CLSID_TestControl));
  EXPECT_TRUE(site->GetControl(ActionPair{kObject, kSearch}).IsEmpty());
  site->Release();
}

TEST_F(UIHostTest, AClassThatCannotBeCreatedLeavesTheWindowWithoutAControl) {
  UIHost host(&layouts);
  ASSERT_TRUE(host.Create(nullptr, "Search"));
  // Host returns true although no object can be created for CLSID_NULL. Its result therefore does
  // not tell whether a control exists; ControlCreated does.
  EXPECT_TRUE(host.Site()->Host(ActionPair{kObject, kSearch}, CLSID_NULL));
  EXPECT_FALSE(host.ControlCreated());
  EXPECT_TRUE(host.Site()->GetControl(ActionPair{kObject, kSearch}).IsEmpty());
  host.SendMessage(WM_CLOSE);
  EXPECT_EQ(layouts.Writes(), 0) << "no layout without a control";
}

// The hook is a plain function pointer and can carry no state, so the caption is kept in a global.
std::string lastCaption;
// Stands in for the real message box and answers OK at once, so the test does not wait for a user.
int RecordBox(HWND, const char*, const char* caption, UINT) {
  lastCaption = caption ? caption : "";
  return IDOK;
}

TEST_F(UIHostTest, TheManualCommandOpensTheManualOrSaysItCannot) {
  UIHost host(&layouts);
  ASSERT_TRUE(host.Create(nullptr, "Search"));
  GUID asked{};
  // The launcher must be given the window's identity; returning true reports success, so no
  // message is due.
  host.SetManualLauncher([&](const GUID& id) {
    asked = id;
    return true;
  });
  host.SendMessage(WM_COMMAND, UIHost::kManualCommand, 0);
  EXPECT_EQ(asked, host.IdentityGuid());

  const MessageBoxHook previous = SetMessageBoxHook(&RecordBox);
  // Throws an int, not a std::exception, so the command has to catch everything to end in the
  // message box.
  host.SetManualLauncher([](const GUID&) -> bool { throw 1; });
  host.SendMessage(WM_COMMAND, UIHost::kManualCommand, 0);
  EXPECT_EQ(lastCaption, "Cannot open the manual");
  // The hook is global to the process, so the previous one is put back for the tests that follow.
  SetMessageBoxHook(previous);
}

}  // namespace
