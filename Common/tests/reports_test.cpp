// The reporting facility: masks, message boxes, the log line, and reports made at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Common/AppError.h"
#include "Common/ReportMacros.h"
#include "Common/tests/report_fixture.h"
#include "platform/base/hresult.h"
#include "platform/base/module.h"
#include "platform/base/threads.h"

namespace {

using commontest::ReportTest;
using commontest::ShownBox;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Checks the path of a report from its call site to a message box, a log line or nowhere. A test
// writes masks and a log file name into the settings, makes the facility read them again, sends
// reports directly or through the macros, and then inspects the recorded boxes and the split log
// lines. Settings are held by the facility between reports, so changing the registry alone has no
// effect until they are reread. The last tests report from several threads and processes at once
// and use self-describing messages to detect mixing.
class Reports : public ReportTest {};

TEST_F(Reports, WithoutSettingsNothingIsShownOrLogged) {
  Configure(std::nullopt, std::nullopt, false);  // the key alone, no values
  ReportSite site{"a.cpp", 1, kReportFailure, kCategoryFailure};
  DebugReports::Report(&site, "dropped %d", 1);
  Configure(std::nullopt, std::nullopt, true);  // a log file, but no masks
  for (unsigned type : {kReportTrace, kReportLifetime, kReportFailure}) {
    ReportSite s{"a.cpp", 2, type, kCategoryTrace};
    DebugReports::Report(&s, "dropped");
  }
  EXPECT_TRUE(Boxes().empty());
  // The log file must not even be created: a report that passes no mask leaves the disk untouched.
  EXPECT_FALSE(PathFileExists(logPath().c_str()));
}

TEST_F(Reports, MasksChooseBoxAndLogByTypeBit) {
  // A report goes where its type shares a bit with the mask. Type 4 with masks 4 and 1 gets a box
  // but no line, since 4 & 1 is 0; with 13 = 8 + 4 + 1 in both masks it gets both.
  struct Case {
    DWORD toMessage, toLog;
    unsigned type;
    bool box, logged;
  } cases[] = {
      {8, 0, 8, true, false}, {0, 8, 8, false, true}, {0, 8, 1, false, false},
      {0, 9, 1, false, true}, {4, 1, 4, true, false}, {13, 13, 4, true, true},
  };
  for (const Case& c : cases) {
    // Log and boxes outlive a single pass of the loop, so both are emptied for each case to count
    // from zero.
    std::remove(logPath().c_str());
    Boxes().clear();
    Configure(c.toMessage, c.toLog);
    ReportSite site{"masks.cpp", 3, c.type, kCategoryTrace};
    DebugReports::Report(&site, "masked");
    SCOPED_TRACE(::testing::Message() << c.toMessage << "/" << c.toLog << " type " << c.type);
    EXPECT_EQ(Boxes().size(), c.box ? 1u : 0u);
    EXPECT_EQ(LogLines().size(), c.logged ? 1u : 0u);
  }
}

TEST_F(Reports, BoxIsShownFirstAndTheLineLoggedAfterItCloses) {
  Configure(8, 8);
  // The start value 99 cannot pass the check below, so the test also fails if the hook never runs.
  size_t linesWhileShown = 99;
  // The hook runs while the box counts as open, so it sees the log as it is before the report's
  // own line is written.
  OnBox() = [&](const ShownBox&) { linesWhileShown = LogLines().size(); };
  ReportSite site{"both.cpp", 77, kReportFailure, kCategoryWarning};
  DebugReports::Report(&site, "value %d", 5);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "value 5");
  EXPECT_EQ(Boxes()[0].caption, "General warning (\"both.cpp\", line 77)");
  EXPECT_EQ(Boxes()[0].type, MB_OK);
  EXPECT_EQ(linesWhileShown, 0u);
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(Reports, NullCategoryBecomesUntitled) {
  Configure(1, 1);
  ReportSite site{"untitled.cpp", 12, kReportTrace, nullptr};
  DebugReports::Report(&site, "x");
  // Report writes the replacement into the caller's site, so a site must be a writable object.
  EXPECT_STREQ(site.category, "Untitled");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Untitled (\"untitled.cpp\", line 12)");
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(Fields(LogLines()[0])[2], "Untitled");
}

// Every field of the line; before the module starts the module part is empty.
TEST_F(Reports, LoggedReportIsOneLineInTheExactFormat) {
  Configure(0, 8);
  ReportSite site{"src/some/file.cpp", 4242, kReportFailure, kCategoryFailure};
  DebugReports::Report(&site, "value %d of %s", 7, "seven");
  std::string text = LogText();
  // The last CR LF must start exactly two characters before the end, so nothing may follow it.
  ASSERT_EQ(text.size() - text.rfind("\r\n"), 2u) << "the line ends with CR LF";
  ASSERT_EQ(LogLines().size(), 1u);
  std::vector<std::string> f = Fields(LogLines()[0]);
  ASSERT_EQ(f.size(), 8u) << LogLines()[0];
  EXPECT_THAT(f[0], MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}"));
  EXPECT_THAT(f[1], MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_EQ(f[2], "General failure");
  const std::string program = ModuleFileName(nullptr);
  // Nothing follows the colon as long as the module paths are not set.
  EXPECT_EQ(f[3], program + ":");
  char thread[16];
  // The thread id is padded to eight hex digits, so it normally takes 10 characters with its
  // prefix.
  std::snprintf(thread, sizeof thread, "0x%08lx", static_cast<unsigned long>(GetCurrentThreadId()));
  EXPECT_EQ(f[4], thread);
  EXPECT_EQ(f[5], "src/some/file.cpp");
  EXPECT_EQ(f[6], "4242");
  EXPECT_EQ(f[7], "value 7 of seven");

  // Once the module's paths are set, the module part names the module holding the facility.
  DebugReports::SetModulePaths(nullptr);
  DebugReports::Report(&site, "after start");
  ASSERT_EQ(LogLines().size(), 2u);
  // The facility is linked into the test program itself, so program and module are the same name
  // here.
  EXPECT_EQ(Fields(LogLines()[1])[3], program + ":" + program);
}

TEST_F(Reports, RelativeLogFileNameIsInTheStateFolder) {
  HKEY key = nullptr;
  // The key is written by hand because Configure would store an absolute log path.
  RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvale\\DebugReports", 0, nullptr, 0, KEY_ALL_ACCESS,
                 nullptr, &key, nullptr);
  DWORD mask = 8;
  RegSetValueEx(key, "TypesToLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4);
  // The size 8 is the 7 characters of the name plus the terminator.
  RegSetValueEx(key, "LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>("kiv.log"), 8);
  RegCloseKey(key);
  DebugReports::RereadSettingsForTesting();
  REPORT_FAILURE("relative");
  EXPECT_THAT(ReadWholeFile(home() + "/state/kiv.log").value_or(""), HasSubstr("\trelative\r\n"));
}

TEST_F(Reports, MacrosFillTheSiteAndTheStandardTexts) {
  // Mask 13 lets types 1, 4 and 8 through, so the three macros below, whose types differ, each
  // leave a line.
  Configure(0, 13);
  // The macro records its own line number, so REPORT_HRESULT must stay directly below this line; a
  // line inserted between them breaks the check of field 6.
  const int line = __LINE__ + 1;
  REPORT_HRESULT(E_FAIL);
  const void* p = &line;
  // The address is never null, so the condition fails only through false. Its source text must
  // reach the log unexpanded, with NULL still spelled as NULL.
  REPORT_ASSERT(p != NULL && false);
  REPORT_LIFETIME_BEGIN("Starting %s.", "thing");
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> f = Fields(lines[0]);
  EXPECT_EQ(f[2], "COM interface or library failure");
  EXPECT_THAT(f[5], HasSubstr("reports_test.cpp"));
  EXPECT_EQ(f[6], std::to_string(line));
  EXPECT_EQ(f[7], "A COM interface method returned 0x80004005");
  EXPECT_EQ(Fields(lines[1])[2], "Failed assertion");
  EXPECT_EQ(Fields(lines[1])[7], "Failed \"p != NULL && false\".");
  EXPECT_EQ(Fields(lines[2])[2], "Lifetime begin");
}

// A minimal framework exception that carries a text; its ReportError shows nothing and returns 0.
class TextError : public AppError {
 public:
  explicit TextError(std::string text) : AppError(std::move(text)) {}
  int ReportError(UINT, UINT) const override { return 0; }
};

TEST_F(Reports, FrameworkExceptionIsReportedWithItsText) {
  Configure(0, 8);
  REPORT_EXCEPTION(TextError("the disk is on fire"));
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(Fields(LogLines()[0])[2], "CException caught");
  // The full stop comes from the report, not from the exception's text.
  EXPECT_EQ(Fields(LogLines()[0])[7], "CException caught: the disk is on fire.");
}

TEST_F(Reports, MemoryExceptionAppendsItsMarkerAndTimeStampWithoutLineEnd) {
  Configure(8, 8);
  REPORT_EXCEPTION(CMemoryException());
  // The whole file is matched, not split into lines: this report writes only its marker with date
  // and time, without the usual eight fields and without CR LF.
  EXPECT_THAT(LogText(), MatchesRegex("Caught CMemoryException at:[0-9]{4}-[0-9]{2}-[0-9]{2}\t"
                                      "[0-9]{2}:[0-9]{2}:[0-9]{2}"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Out of memory.");
}

TEST_F(Reports, LongMessageIsCutOutsideUtf8Sequences) {
  Configure(0, 8);
  std::string longText;
  // Each character takes two bytes, so the text has 1400. The expected 998 bytes are 499 whole
  // characters; a cut at 999 would leave half of the next one.
  for (int i = 0; i < 700; ++i) longText += "\xC3\xA9";  // é
  REPORT_FAILURE("%s", longText.c_str());
  std::string message = Fields(LogLines().at(0))[7];
  EXPECT_EQ(message.size(), 998u);
  EXPECT_EQ(message, longText.substr(0, 998));
}

// A box may run a message loop in which the same thread reports again; the outer report's text
// must survive that.
TEST_F(Reports, ReportFromInsideABoxDoesNotDisturbTheOuterReport) {
  Configure(8, 8);
  OnBox() = [](const ShownBox& box) {
    // The inner report opens a box too and runs this hook again; the text check stops the
    // recursion. RecordBox calls the hook before it takes its lock, so the nested box does not
    // lock the mutex twice.
    if (box.text == "outer") {
      ReportSite inner{"inner.cpp", 2, kReportFailure, kCategoryFailure};
      DebugReports::Report(&inner, "inner");
    }
  };
  ReportSite outer{"outer.cpp", 1, kReportFailure, kCategoryFailure};
  DebugReports::Report(&outer, "outer");
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // The inner line comes first, because the outer report is logged only after its box has closed.
  EXPECT_EQ(Fields(lines[0])[7], "inner");
  EXPECT_EQ(Fields(lines[1])[5], "outer.cpp");
  EXPECT_EQ(Fields(lines[1])[7], "outer");
}

// Each message names its thread (or process) and repeats a character of its own; a mixed report
// would break the pattern or pair a message with another thread's id.
struct ParsedMessage {
  // Stays -1 until a number is parsed, which the range checks in the tests reject.
  int who = -1;
  std::string id;
  std::string fill;
};

std::optional<ParsedMessage> ParseThreadMessage(const std::string& text) {
  ParsedMessage m;
  char id[16] = {};
  int report = 0, end = 0;
  // %n is not counted in the result, so 3 is a full match, and end stays 0 if parsing stops before
  // it. The id is limited to 10 characters, its padded length, and what follows offset end is the
  // fill.
  if (std::sscanf(text.c_str(), "thread %d id %10s report %d %n", &m.who, id, &report, &end) != 3 ||
      end == 0)
    return std::nullopt;
  m.id = id;
  m.fill = text.substr(static_cast<size_t>(end));
  return m;
}

std::optional<ParsedMessage> ParseProcessMessage(const std::string& text) {
  ParsedMessage m;
  int report = 0, end = 0;
  // Works like the thread version but without an id, so two conversions make a full match.
  if (std::sscanf(text.c_str(), "process %d report %d %n", &m.who, &report, &end) != 2 || end == 0)
    return std::nullopt;
  m.fill = text.substr(static_cast<size_t>(end));
  return m;
}

TEST_F(Reports, ReportsFromSeveralThreadsAtOnceNeverMix) {
  Configure(8, 8);
  constexpr int kThreads = 8, kReports = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      char id[16];
      std::snprintf(id, sizeof id, "0x%08lx", static_cast<unsigned long>(GetCurrentThreadId()));
      // The letter follows from the thread number, so thread 2 fills with 'c'; a foreign piece in
      // the message shows up as a wrong letter.
      std::string fill(300, static_cast<char>('a' + t));
      for (int r = 0; r < kReports; ++r) {
        // The thread number doubles as the line number, which ties field 6 of the log line to the
        // message text.
        ReportSite site{"threads.cpp", t, kReportFailure, kCategoryFailure};
        DebugReports::Report(&site, "thread %d id %s report %d %s", t, id, r, fill.c_str());
      }
    });
  for (std::thread& th : threads) th.join();

  auto whole = [](const std::optional<ParsedMessage>& m) {
    return m && m->who >= 0 && m->who < kThreads &&
           m->fill == std::string(300, static_cast<char>('a' + m->who));
  };
  std::vector<std::string> lines = LogLines();
  // 8 threads with 150 reports give 1200 lines; a lost or split line already fails here.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kReports));
  for (const std::string& line : lines) {
    std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 8u) << line;
    std::optional<ParsedMessage> m = ParseThreadMessage(f[7]);
    ASSERT_TRUE(whole(m)) << f[7];
    EXPECT_EQ(f[6], std::to_string(m->who));
    // The thread wrote its id into the message itself, while field 4 was filled by the facility,
    // so the two must agree.
    EXPECT_EQ(f[4], m->id);
  }
  std::lock_guard<std::mutex> lock(BoxLock());
  ASSERT_EQ(Boxes().size(), static_cast<size_t>(kThreads * kReports));
  for (const ShownBox& box : Boxes()) EXPECT_TRUE(whole(ParseThreadMessage(box.text))) << box.text;
}

TEST_F(Reports, LinesOfSeveralProcessesStayWhole) {
  // Boxes stay off because a child would record them in its own copy of the list, where the parent
  // cannot see them.
  Configure(0, 8);
  constexpr int kProcesses = 6, kReports = 300;
  std::vector<pid_t> children;
  for (int c = 0; c < kProcesses; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // With its prefix the longest message has 921 bytes, which stays below the 998 at which long
      // messages are cut, so the fill can be compared in full.
      std::string fill(900, static_cast<char>('a' + c));
      for (int r = 0; r < kReports; ++r) {
        ReportSite site{"processes.cpp", c, kReportFailure, kCategoryFailure};
        DebugReports::Report(&site, "process %d report %d %s", c, r, fill.c_str());
      }
      // The child must end here: otherwise it would go on with the loop and fork children of its
      // own. _exit also skips the exit handlers inherited from the test program.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // The log is read only after the children have ended, so the count of 6 * 300 = 1800 lines is
    // final.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kProcesses * kReports));
  for (const std::string& line : lines) {
    std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 8u) << line.substr(0, 200);
    std::optional<ParsedMessage> m = ParseProcessMessage(f[7]);
    ASSERT_TRUE(m && m->who >= 0 && m->who < kProcesses) << f[7].substr(0, 200);
    EXPECT_EQ(m->fill, std::string(900, static_cast<char>('a' + m->who)));
    EXPECT_EQ(f[6], std::to_string(m->who));
  }
}

}  // namespace
