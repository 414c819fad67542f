// What needs the component runtime: the module base and creation by class id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Common/COM/FaceQI.h"
#include "Common/KivModule.h"
#include "Common/tests/fake_objects.h"
#include "Common/tests/report_fixture.h"
#include "platform/base/module.h"

namespace {

using commontest::ReportTest;
using ::testing::MatchesRegex;

// Adds a view of the message texts to the report fixture, for tests where the other fields of a
// log line do not matter.
class Runtime : public ReportTest {
 protected:
  // Takes the last field of each log line, in log order, so a test can count and match messages by
  // position.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::string& line : LogLines()) out.push_back(Fields(line).back());
    return out;
  }
};

TEST_F(Runtime, ModuleReportsItsStartAndEnd) {
  Configure(0, 12);
  KivModule module;
  ASSERT_TRUE(module.InitInstance());
  EXPECT_EQ(module.ExitInstance(), 0);
  const std::string program = ModuleFileName(nullptr);
  EXPECT_EQ(DebugReports::ModulePath(), program);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // Start and end are told apart by field 2; the order of the two lines is checked as well as
  // their text.
  EXPECT_EQ(Fields(lines[0])[2], "Lifetime begin");
  EXPECT_EQ(Fields(lines[0])[3], program + ":" + program);
  EXPECT_EQ(Fields(lines[0])[7],
            "KivModule::InitInstance: starting module " + program + " (at 0x0000000000000000).");
  EXPECT_EQ(Fields(lines[1])[2], "Lifetime end");
  EXPECT_EQ(Fields(lines[1])[7], "KivModule::ExitInstance: ending module " + program + ".");
}

TEST_F(Runtime, ExceptionFromAMessageHandlerIsReported) {
  Configure(0, 8);
  KivModule module;
  MSG msg{};
  // The handle is a made-up number that names no window. The handler is expected to print it, not
  // to use it.
  msg.hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  msg.message = 0x111;
  msg.wParam = 7;
  msg.lParam = 0x99;
  // One call logs two lines: first the message being handled, then the exception. E_FAIL shows up
  // as sc==0x80004005, the null pointer as sixteen zeros and IID_IUnknown as the GUID in angle
  // brackets.
  EXPECT_EQ(module.ProcessWndProcException(InterfaceExcep(E_FAIL, nullptr, IID_IUnknown), &msg), 0);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[0])[2], "General failure");
  EXPECT_EQ(Fields(lines[0])[7],
            "KivModule::ProcessWndProcException: a CException was caught from a message handler "
            "(hWnd==0x00001234, message==0x00000111, wParam==0x00000007, lParam==0x00000099).");
  EXPECT_EQ(Fields(lines[1])[2], "CException caught");
  EXPECT_EQ(Fields(lines[1])[7],
            "CException caught: Interface<00000000-0000-0000-c000-000000000046>"
            "(0x0000000000000000): exception thrown (sc==0x80004005)..");
}

TEST_F(Runtime, ProgramFaultIsLoggedThroughTheTranslator) {
  Configure(0, 8);
  // The fault ends the process it happens in, so it is raised in a forked child. The parent
  // survives to read the exit status and the log the child wrote.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    KivModule module;
    // A failed start leaves with status 2 instead of a signal, so the WIFSIGNALED check in the
    // parent fails rather than mistaking it for the fault.
    if (!module.InitInstanceWithTranslator()) _exit(2);
    // Volatile keeps the compiler from dropping the read or reasoning about its address. The value
    // 0x20 comes back in the logged message as 0x0000000000000020.
    volatile uintptr_t bad = 0x20;
    (void)*reinterpret_cast<volatile int*>(bad);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Logging must not swallow the fault: the child still has to die of SIGSEGV. Had the read
  // returned, _exit(0) would make this check fail.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u) << LogText();
  EXPECT_THAT(messages[0], MatchesRegex("Re-throwing Structured Exception 0xc0000005 .*"));
  EXPECT_THAT(messages[1], MatchesRegex("CException caught: \\(At 0x[0-9A-F]{16}\\) the thread "
                                        "threw an access violation reading at "
                                        "0x0000000000000020\\.\\."));
}

TEST_F(Runtime, CreatingAnUnregisteredClassReportsOnceAndStaysEmpty) {
  Configure(0, 8);
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  const CLSID unregistered = MakeGuid("{12345678-0000-4000-8000-00000000ABCD}");
  FaceQI<commontest::IFoo> face;
  HRESULT hr = face.Create(unregistered, CLSCTX_ALL);
  EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(face.IsEmpty());
  // Same failure, but CoCreate logs nothing, so the single line counted next belongs to Create.
  EXPECT_EQ(face.CoCreate(unregistered, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);  // silent
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(Fields(LogLines()[0])[2], "COM interface or library failure");
  EXPECT_EQ(Messages()[0],
            "FaceQI<{0F00F00F-1111-4222-8333-444455556666}>::Create: failed to CoCreate "
            "{12345678-0000-4000-8000-00000000ABCD} (returned 0x80040154).");
  CoUninitialize();
}

}  // namespace
