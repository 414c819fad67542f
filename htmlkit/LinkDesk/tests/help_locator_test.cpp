// The help locator: created by class id, it opens web addresses through the system's URL rules
// and shows every other request.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "htmlkit/interfaces/HelpLocator.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace {

// Kept at file scope because the hook is a plain function with no fixture to write to; SetUp
// empties it, so each test counts just its own boxes.
std::vector<std::string> shown;
// Answers at once in place of a real message box, which would block the test until somebody
// pressed OK.
int RecordBox(HWND, const char* text, const char*, UINT type) {
  shown.push_back(text);
  EXPECT_EQ(type, MB_OK);
  return IDOK;
}

class HelpLocatorTest : public tamsel::testing::TamselTest {
 protected:
  // The class must be registered before NewLocator can create it by class id. The former hook is
  // kept so that TearDown can put it back.
  void SetUp() override {
    library = tamsel::testing::Canonical(LINKDESK_LIBRARY_PATH);
    ASSERT_EQ(tamsel::testing::CallEntryPoint(library, "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    previous = SetMessageBoxHook(RecordBox);
    shown.clear();
  }
  void TearDown() override {
    SetMessageBoxHook(previous);
    CoUninitialize();
  }
  IHelpLocator* NewLocator() {
    return tamsel::testing::Create<IHelpLocator>(CLSID_ResourceLocator);
  }

  // An xdg-open of our own on the PATH that writes what it was asked to open.
  std::string FakeOpener() {
    const std::string bin = home() + "/bin", log = home() + "/opened";
    mkdir(bin.c_str(), 0700);
    // The script writes its first argument without a newline; the log path sits in single quotes,
    // so a home path with spaces still works.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << log << "'\n";
    chmod((bin + "/xdg-open").c_str(), 0700);
    // The directory goes in front of the old PATH, so this xdg-open is found before an installed
    // one.
    setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);
    return log;
  }

  std::string library;
  MessageBoxHook previous = nullptr;
};

TEST_F(HelpLocatorTest, RegistersAndShowsRequestsThatAreNoAddress) {
  EXPECT_EQ(tamsel::testing::ReadText("Quenby.LinkDesk\\CLSID", nullptr),
            GuidToString(CLSID_ResourceLocator));
  IHelpLocator* first = NewLocator();
  IHelpLocator* second = NewLocator();
  ASSERT_NE(first, nullptr);
  // Both objects are still held here, so different addresses prove that creation does not hand out
  // one shared object.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Locate(""), S_OK);
  EXPECT_EQ(second->Locate("topic 12"), S_OK);
  // Locate turns a null request into empty text, hence the same message as for "".
  EXPECT_EQ(first->Locate(nullptr), S_OK);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Fielded url request: ", "Fielded url request: topic 12",
                                      "Fielded url request: "}));
  first->Release();
  second->Release();
}

TEST_F(HelpLocatorTest, WebAddressesOpenThroughTheUrlRulesAndNothingElseRuns) {
  const std::string log = FakeOpener();
  IHelpLocator* locator = NewLocator();
  ASSERT_NE(locator, nullptr);
  // Refused by the URL rules: shown, never opened.
  for (const char* refused : {"javascript:alert(1)", "data:text/html,x", "/bin/sh"})
    EXPECT_EQ(locator->Locate(refused), S_OK);
  // "/bin/sh" has no colon and so never reaches the URL rules; the other two have a scheme and are
  // shown because Launch fails for them.
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(locator->Locate("https://example.org/help?topic=1"), S_OK);
  // Still three boxes: a successful launch returns before the message is built.
  EXPECT_EQ(shown.size(), 3u);
  std::string opened;
  // The opener runs on its own time, so the log is polled, at most 500 times 10 ms, about five
  // seconds. An absent or still empty file leaves the text empty and the loop goes on.
  for (int i = 0; i < 500 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::getline(in, opened);
  }
  EXPECT_EQ(opened, "https://example.org/help?topic=1");
  locator->Release();
}

}  // namespace
