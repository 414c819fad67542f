// The web host "Tamsel Web" in the test's process, offscreen: the bands it finds in the registry,
// a band of the test's own opened, fed and closed through the side bar, the address box and a
// page's new window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/com/comcat.h"
#include "platform/com/remoting.h"
#include "platform/registry/registry.h"
#include "platform/shell/tests/fake_band.h"
#include "platform/shell/webhost/band_buttons.h"
#include "platform/shell/tests/web_host_pages.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/keys.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/component_library.h"
#include "testsupport/local_http_server.h"
#include "testsupport/test_class_object.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"

namespace webhosttest {
namespace {

using tamsel::testing::RunUntil;
using webhost::WebHostFrame;

constexpr int kWaitMs = 20000;
constexpr char kExtensions[] = "Software\\Microsoft\\Internet Explorer\\Extensions\\";
constexpr char kButtonClass[] = "{E0DD6CAB-2D10-11D2-8F1A-0000F87ABD16}";

// Creates one "Extensions" key under `root` with the values FindBandButtons() reads. The ASSERT
// inside ends only this helper, not the test that called it, so a failed key shows up later as a
// missing button as well.
void WriteEntry(HKEY root, const std::string& entry, const std::string& clsid,
                const std::string& band, const std::string& text, const std::string& icon = "") {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, (kExtensions + entry).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  auto set = [&](const char* name, const std::string& value) {
    // The size is in bytes and counts the terminating NUL, as REG_SZ data should: "Fake" is stored
    // as 5 bytes.
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>(value.size() + 1));
  };
  set("CLSID", clsid);
  set("BandCLSID", band);
  set("ButtonText", text);
  if (!icon.empty()) set("Icon", icon);
  RegCloseKey(key);
}

// Puts the class into the info-band category through the component categories manager, which needs
// CoInitialize to have run. Without this mark FindBandButtons() passes over an entry, however
// complete its values are.
void MarkInfoBand(const CLSID& clsid) {
  ICatRegister* manager = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(ICatRegister), reinterpret_cast<void**>(&manager)),
            S_OK);
  CATID band[] = {CATID_InfoBand};
  EXPECT_EQ(manager->RegisterClassImplCategories(clsid, 1, band), S_OK);
  manager->Release();
}

// Gives each test a prepared web engine, a registered browser control and a running component
// runtime, and takes them down in reverse: frames first, then the fake band's class object, then
// the base fixture and the runtime. Frames and the band's log are static, shared state, so a test
// that left either behind would disturb the next one.
class WebHostTest : public tamsel::testing::UiTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(tamsel::testing::CallEntryPoint(WEB_BROWSER_PATH, "DllRegisterServer"), S_OK);
    // The engine has to learn its schemes before an application exists, so this stays ahead of the
    // base set-up; main() keeps the same order.
    PrepareWebEngine();
    UiTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The log belongs to the class, not to one band, and the tests compare it as a whole.
    FakeBand::Log().clear();
  }
  void TearDown() override {
    // Frames() returns a copy of the handles, so destroying a window cannot upset the list being
    // walked.
    for (HWND frame : Frames()) DestroyWindow(frame);
    if (cookie_) CoRevokeClassObject(cookie_);
    // The condition never holds, so this simply runs the loop for 100 ms and lets work left over
    // from the closed windows finish while the runtime is still up.
    RunUntil([] { return false; }, 100);
    UiTest::TearDown();
    CoUninitialize();
  }

  // The fake band registered in the process, in the info-band category, with a button.
  void OfferFakeBand() {
    // The class object is registered for this process alone, so the fake band can be created
    // without any module path in the registry.
    ASSERT_EQ(CoRegisterClassObject(CLSID_FakeBand, &bands_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    MarkInfoBand(CLSID_FakeBand);
    WriteEntry(HKEY_CURRENT_USER, "{11111111-2222-3333-4444-555555555555}", kButtonClass,
               GuidToString(CLSID_FakeBand), "Fake");
  }

  // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value;
  // callers therefore check for null themselves before using the frame.
  WebHostFrame* OpenOn(const std::string& url) {
    WebHostFrame* frame = WebHostFrame::Open(url);
    EXPECT_NE(frame, nullptr);
    return frame;
  }
  static std::vector<HWND> Frames() {
    std::vector<HWND> alive;
    for (WebHostFrame* frame : WebHostFrame::AllFrames()) alive.push_back(frame->Handle());
    return alive;
  }

  // Makes a new FakeBand for each request. The runtime is given this member's address, so
  // TearDown() revokes the registration before the fixture is destroyed.
  tamsel::testing::TestClassObject<FakeBand> bands_{[](IUnknown*) { return new FakeBand; }};
  // Stays 0 unless OfferFakeBand() ran, which is how TearDown() knows whether there is anything to
  // revoke.
  DWORD cookie_ = 0;
};

// Five entries are written and two buttons must come out. The first half checks which entries
// count and in what order, the second how an icon value is split and matched against the band's
// module.
TEST_F(WebHostTest, OffersTheBandsOfTheInfoBandCategoryWithAnExplorerBarButton) {
  const CLSID other = MakeGuid("{6C7D8E9F-0A1B-4C2D-8E3F-405162738495}");
  MarkInfoBand(CLSID_FakeBand);
  const std::string fake = GuidToString(CLSID_FakeBand);
  WriteEntry(HKEY_CURRENT_USER, "{A0000000-0000-4000-8000-000000000001}", kButtonClass, fake,
             "Mine");
  // The same entry in the machine's hive counts once, as the user's.
  WriteEntry(HKEY_LOCAL_MACHINE, "{A0000000-0000-4000-8000-000000000001}", kButtonClass, fake,
             "Machine's");
  // Same band class as the first entry but another entry GUID, so it stays: duplicates are judged
  // by the entry's key, not by the band it opens.
  WriteEntry(HKEY_LOCAL_MACHINE, "{A0000000-0000-4000-8000-000000000002}", kButtonClass, fake,
             "Second");
  // Not a button that opens a bar, and a bar of no info-band class.
  WriteEntry(HKEY_CURRENT_USER, "{A0000000-0000-4000-8000-000000000003}",
             "{00000000-0000-0000-0000-000000000001}", fake, "Script");
  // The button class is right here, but `other` was never passed to MarkInfoBand().
  WriteEntry(HKEY_CURRENT_USER, "{A0000000-0000-4000-8000-000000000004}", kButtonClass,
             GuidToString(other), "Unmarked");
  const std::vector<webhost::BandButton> buttons = webhost::FindBandButtons();
  // Fatal, because the lines below index both buttons.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].text, "Mine");
  EXPECT_EQ(buttons[0].band, CLSID_FakeBand);
  EXPECT_EQ(buttons[1].text, "Second");
  EXPECT_FALSE(buttons[0].icon) << "the class has no module";

  // An icon value is split at its last comma, so "/lib/a,b/Bar.so,7" gives the module
  // "/lib/a,b/Bar.so" and the id 7. The refused rows are another module, no comma, no digits after
  // it, a sign, a trailing letter, and an empty module, which is refused even though the empty
  // path before the comma equals it.
  struct Case {
    const char* value;
    const char* module;
    bool read;
    unsigned id;
  } cases[] = {
      {"/lib/Bar.so,2003", "/lib/Bar.so", true, 2003},
      {"/lib/a,b/Bar.so,7", "/lib/a,b/Bar.so", true, 7},
      {"/lib/Other.so,2003", "/lib/Bar.so", false, 0},
      {"/lib/Bar.so", "/lib/Bar.so", false, 0},
      {"/lib/Bar.so,", "/lib/Bar.so", false, 0},
      {"/lib/Bar.so,-1", "/lib/Bar.so", false, 0},
      {"/lib/Bar.so,20x", "/lib/Bar.so", false, 0},
      {",5", "", false, 0},
  };
  for (const Case& c : cases) {
    const auto icon = webhost::ReadIconValue(c.value, c.module);
    EXPECT_EQ(icon.has_value(), c.read) << c.value;
    if (icon) {
      EXPECT_EQ(icon->id, c.id) << c.value;
    }
  }
}

// Follows one band through its life by comparing the fake band's log exactly, so an extra, missing
// or reordered call fails the test. The log is cleared before each stage that is compared.
TEST_F(WebHostTest, TheButtonOpensTheBandInTheSideBarFeedsItAndClosesIt) {
  OfferFakeBand();
  tamsel::testing::LocalServer server(
      {{"/", tamsel::testing::Ok("<html><head><title>Start</title></head><body>page</body>"
                                 "</html>")}});
  WebHostFrame* frame = OpenOn(server.Url("/"));
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(RunUntil([&] { return WindowText(frame->Handle()) == "Start - Tamsel Web"; },
                       kWaitMs));
  EXPECT_EQ(frame->Toolbar().AddressBox()->text().toStdString(), server.Url("/"));
  QToolButton* button = frame->Toolbar().BandButton(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Fake");
  EXPECT_FALSE(frame->Bar().IsOpen());

  // The band is made when the loop runs, given the site, asked, shown and activated.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(frame->Bar().IsOpen());
  ASSERT_TRUE(RunUntil([&] { return frame->Bar().IsOpen(); }, kWaitMs));
  EXPECT_EQ(FakeBand::Log(), (std::vector<std::string>{"SetSite", "GetBandInfo 1", "ShowDW 1",
                                                       "UIActivateIO 1"}));
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(IsWindowVisible(frame->Bar().Handle()));
  EXPECT_EQ(frame->Bar().Title(), "Fake bar");
  HWND bandWindow = frame->Bar().BandWindow();
  ASSERT_NE(bandWindow, nullptr);
  EXPECT_EQ(GetParent(bandWindow), frame->Bar().Slot());
  EXPECT_EQ(FakeBand::FoundBrowser(), frame->Browser()) << "the site gives the host's browser";
  // One rectangle is in client and the other in screen coordinates, so only their widths can be
  // compared.
  RECT slot{}, band{};
  GetClientRect(frame->Bar().Slot(), &slot);
  GetWindowRect(bandWindow, &band);
  EXPECT_EQ(RectWidth(band), RectWidth(slot));

  // Reload and stop go to the band; its keys go to it first.
  FakeBand::Log().clear();
  frame->Reload();
  frame->Stop();
  EXPECT_EQ(FakeBand::Log(), (std::vector<std::string>{"Exec 22", "Exec 23"}));
  FakeBand::Log().clear();
  // The fake band uses 'K' (75) and declines 'J' (74). Both must reach it, but only the first may
  // be reported as handled.
  MSG used{bandWindow, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
  MSG passed{bandWindow, WM_KEYDOWN, 'J', 0, 0, {0, 0}};
  EXPECT_TRUE(PreTranslateFrom(bandWindow, &used));
  EXPECT_FALSE(PreTranslateFrom(bandWindow, &passed));
  // The same 'K' sent to the browser window must not reach the band: the log below holds just the
  // two earlier keys.
  MSG elsewhere{frame->BrowserWindow(), WM_KEYDOWN, 'K', 0, 0, {0, 0}};
  PreTranslateFrom(frame->BrowserWindow(), &elsewhere);
  EXPECT_EQ(FakeBand::Log(), (std::vector<std::string>{"TranslateAcceleratorIO 75",
                                                       "TranslateAcceleratorIO 74"}));

  // Closing: CloseDW, no site, released; the side bar goes.
  FakeBand::Log().clear();
  // Closing happens within the click, with no loop run before the log is checked, whereas opening
  // has to be waited for.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(FakeBand::Log(), (std::vector<std::string>{"CloseDW", "SetSite NULL", "released"}));
  EXPECT_FALSE(frame->Bar().IsOpen());
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(IsWindowVisible(frame->Bar().Handle()));
  // Opened again, it is a new band.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return frame->Bar().IsOpen(); }, kWaitMs));
  EXPECT_TRUE(FakeBand::Logged("SetSite"));
}

// Covers three ways an address arrives: typed and accepted, typed and refused, and asked for by a
// page as a new window.
TEST_F(WebHostTest, AddressesGoThroughTheControlAndAPagesNewWindowIsANewFrame) {
  tamsel::testing::LocalServer server(
      {{"/", tamsel::testing::Ok("<html><head><title>First</title></head><body>"
                                 "<a id=\"out\" href=\"/second\" target=\"_blank\" "
                                 "style=\"display:block;width:400px;height:300px\">out</a>"
                                 "</body></html>")},
       {"/second", tamsel::testing::Ok("<html><head><title>Second</title></head>"
                                       "<body>two</body></html>")}});
  WebHostFrame* frame = OpenOn("");
  ASSERT_NE(frame, nullptr);
  // With no page there is no page title, so the caption is the program's name alone.
  EXPECT_EQ(WindowText(frame->Handle()), "Tamsel Web");
  // Typed and entered: the control navigates.
  QLineEdit* address = frame->Toolbar().AddressBox();
  address->setText(QString::fromStdString(server.Url("/")));
  QTest::keyClick(address, Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return WindowText(frame->Handle()) == "First - Tamsel Web"; },
                       kWaitMs));
  // An address the control's allow-list refuses is said to be refused, and nothing changes.
  static std::string said;
  // The hook captures nothing, and `said` is static so that it can still be reached. It answers OK
  // itself, so no real message box blocks the test, and it is removed right after the key, which
  // means the refusal must be announced while the key is being handled.
  SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
    said = text;
    return IDOK;
  });
  address->setText("javascript:alert(1)");
  QTest::keyClick(address, Qt::Key_Return);
  SetMessageBoxHook(nullptr);
  EXPECT_NE(said.find("does not open"), std::string::npos) << said;
  EXPECT_EQ(Url(frame), server.Url("/"));

  // The user's click on a link to a new window: a new frame on its address.
  ASSERT_TRUE(tamsel::testing::ClickElementUntil(View(frame), "#out", [] {
    return WebHostFrame::FrameCount() == 2;
  }));
  // The new frame is counted before its page has loaded, so the title needs a wait of its own. The
  // list of frames is fetched afresh on each try.
  ASSERT_TRUE(RunUntil(
      [&] {
        for (HWND other : Frames())
          if (other != frame->Handle() && WindowText(other) == "Second - Tamsel Web") return true;
        return false;
      },
      kWaitMs));
  EXPECT_EQ(Url(frame), server.Url("/")) << "the first frame stays where it was";
}

}  // namespace
}  // namespace webhosttest
