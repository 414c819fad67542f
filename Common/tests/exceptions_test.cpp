// The exception family's texts, the structured-exception translator and the fault report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Common/AppError.h"
#include "Common/ClientExceptions.h"
#include "Common/InterfaceExcep.h"
#include "Common/SException.h"
#include "Common/tests/report_fixture.h"

namespace {

using commontest::ReportTest;
using ::testing::HasSubstr;

// The buffer starts full of 'x', so the text ends properly only if GetErrorMessage writes the
// terminator itself. The size must be at least 1, since the result is read as a C string.
std::string TextOf(const CException& e, UINT size = 1000) {
  std::vector<char> buffer(size, 'x');
  e.GetErrorMessage(buffer.data(), size);
  return buffer.data();
}

void* Address(uintptr_t a) { return reinterpret_cast<void*>(a); }

// For an access violation, info0 selects writing (1) or reading (0) and info1 is the address
// touched. Other codes ignore both, as the division row shows with the same values as the first
// row. Without exception pointers the location falls back to 0xDEADBEEF, and the access reads as a
// read at 0.
TEST(SExceptionText, DescribesTheFault) {
  EXCEPTION_RECORD record{};
  record.ExceptionAddress = Address(0x401000);
  EXCEPTION_POINTERS pointers{&record, nullptr};
  struct Case {
    unsigned code;
    ULONG_PTR info0, info1;
    const EXCEPTION_POINTERS* info;
    const char* text;
  } cases[] = {
      {EXCEPTION_ACCESS_VIOLATION, 1, 0x1234, &pointers,
       "(At 0x0000000000401000) the thread threw an access violation writing at "
       "0x0000000000001234."},
      {EXCEPTION_ACCESS_VIOLATION, 0, 0xBEEF0, &pointers,
       "(At 0x0000000000401000) the thread threw an access violation reading at "
       "0x00000000000BEEF0."},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, 1, 0x1234, &pointers,
       "(At 0x0000000000401000) the Structured Exception 0xc0000094 was thrown."},
      {EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0, nullptr,
       "(At 0x00000000DEADBEEF) the Structured Exception 0xc000001d was thrown."},
      {EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr,
       "(At 0x00000000DEADBEEF) the thread threw an access violation reading at "
       "0x0000000000000000."},
  };
  for (const Case& c : cases) {
    // The rows share one record, which pointers refers to, so it must be filled before
    // MakeSException runs. Rows with null info never see it.
    record.ExceptionInformation[0] = c.info0;
    record.ExceptionInformation[1] = c.info1;
    SException e = MakeSException(c.code, c.info);
    EXPECT_EQ(TextOf(e), c.text);
  }
  // A short buffer is cut and terminated.
  EXPECT_EQ(TextOf(MakeSException(EXCEPTION_INT_DIVIDE_BY_ZERO, nullptr), 8), "(At 0x0");
}

TEST(ExceptionTexts, InterfaceExcepNamesIidHolderAndStatus) {
  // The GUID is given in upper case with braces, while the expected text has it in lower case
  // without them.
  const IID iid = MakeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  InterfaceExcep e(HResult(0x80009900), Address(0x1000), iid);
  EXPECT_EQ(TextOf(e),
            "Interface<b196b284-bab4-101a-b69c-00aa00341d07>(0x0000000000001000): exception thrown "
            "(sc==0x80009900).");
}

TEST(ExceptionTexts, QuietAndFieldLessExceptionsHaveNoText) {
  QuietError quiet;
  // No buffer is supplied here, so the call must return false without writing.
  EXPECT_FALSE(quiet.GetErrorMessage(nullptr, 0));
  EXPECT_EQ(quiet.ReportError(), 0);
  const CException* fieldLess[] = {new NoCuratorError, new DBCreateCancelledException,
                                   new NotAttachedException, new PathManipulationError};
  for (const CException* e : fieldLess) {
    // Starts non-empty, so the check for "" proves that the call cleared the buffer even though it
    // returned false.
    char text[10] = "x";
    EXPECT_FALSE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "");
    delete e;
  }
  try {
    // Thrown as the derived type and caught as PathException; if that base were lost, the
    // exception would escape and fail the test.
    throw PathManipulationError();
  } catch (const PathException&) {
    SUCCEED();
  }
}

class Translator : public ReportTest {};

TEST_F(Translator, ReportsAndThrowsTheSException) {
  Configure(0, 8);
  EXCEPTION_RECORD record{};
  record.ExceptionAddress = Address(0x5000);
  record.ExceptionInformation[0] = 1;
  record.ExceptionInformation[1] = 0x10;
  EXCEPTION_POINTERS pointers{&record, nullptr};
  try {
    TranslateStructuredException(EXCEPTION_ACCESS_VIOLATION, &pointers);
    FAIL() << "nothing thrown";
  } catch (const SException& e) {
    EXPECT_EQ(e.code, EXCEPTION_ACCESS_VIOLATION);
    EXPECT_TRUE(e.writing);
    EXPECT_EQ(e.accessAddress, Address(0x10));
  }
  try {
    // Null pointers must not be followed: the address in both the exception text and the log line
    // becomes 0xDEADBEEF.
    TranslateStructuredException(EXCEPTION_INT_DIVIDE_BY_ZERO, nullptr);
  } catch (const CException& e) {
    EXPECT_THAT(TextOf(e), HasSubstr("0x00000000DEADBEEF"));
  }
  std::vector<std::string> lines = LogLines();
  // One line for each translated code, written before the exception leaves the translator.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[0])[2], "Exception caught");
  EXPECT_EQ(
      Fields(lines[0])[7],
      "Re-throwing Structured Exception 0xc0000005 (ExceptionAddress==0x0000000000005000)...");
  EXPECT_EQ(
      Fields(lines[1])[7],
      "Re-throwing Structured Exception 0xc0000094 (ExceptionAddress==0x00000000DEADBEEF)...");
}

// A real fault in a child process: the handler logs the fault's texts, then the process ends by
// the signal.
TEST_F(Translator, FaultIsLoggedAndTheProcessEnds) {
  Configure(8, 8);  // a box must not be shown from a fault
  // The child's memory is not shared with the parent, so a box shown there can only be noticed
  // through a file.
  const std::string boxMarker = home() + "/box-shown";
  // Set before the fork so that the child inherits it.
  OnBox() = [&](const commontest::ShownBox&) { AppendToFile(boxMarker, "box"); };
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Installed in the child only, which leaves the signal handling of the test process alone.
    InstallFaultHandler(&ReportFault);
    volatile uintptr_t bad = 0x10;  // hidden from the compiler
    *reinterpret_cast<volatile int*>(bad) = 1;
    // Reached only if the write does not fault. The child then exits normally, and the WIFSIGNALED
    // check in the parent fails.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // After logging, the handler must still let the process die by the original signal instead of
  // exiting with a status.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::vector<std::string> lines = LogLines();
  // The translator's line comes first, then the one for the exception it threw.
  ASSERT_EQ(lines.size(), 2u) << LogText();
  // The faulting instruction's address differs between builds and runs, so only its 16-digit form
  // is matched.
  EXPECT_THAT(Fields(lines[0])[7],
              ::testing::MatchesRegex("Re-throwing Structured Exception 0xc0000005 "
                                      "\\(ExceptionAddress==0x[0-9A-F]{16}\\)\\.\\.\\."));
  EXPECT_EQ(Fields(lines[1])[2], "CException caught");
  // The target address is fixed: 0x10, padded to 16 digits. The text ends in two dots because the
  // exception's own full stop is followed by that of the log message.
  EXPECT_THAT(Fields(lines[1])[7],
              ::testing::MatchesRegex("CException caught: \\(At 0x[0-9A-F]{16}\\) the thread threw "
                                      "an access violation writing at 0x0000000000000010\\.\\."));
  EXPECT_FALSE(PathFileExists(boxMarker.c_str()));
}

}  // namespace
