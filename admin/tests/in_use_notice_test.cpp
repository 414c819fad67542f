// The "database in use" check and notice with real clients of the real server (none, one, two),
// the check that starts no server for a database that is not there, and the HTML message box with
// its plain fallback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/tests/report_fixture.h"
#include "admin/shared/CuratorAdminFace.h"
#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "admin/tests/server_access.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "testsupport/curator_server.h"

namespace {

using tamsel::testing::ChildProcess;
using ::testing::HasSubstr;

struct Shown {
  std::string caption;
  std::string style;
  std::string html;
};

class InUseNoticeTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    setenv("RECORDED_POPUPS", (home() + "/popups").c_str(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    holders_.clear();
    admintest::StopServer();
    CoUninitialize();
    ReportTest::TearDown();
  }

  // A client holding a session named `name` until the test ends.
  void Hold(const std::string& name) {
    holders_.push_back(
        std::make_unique<ChildProcess>(SESSION_HOLDER_PATH, std::vector<std::string>{name}));
    ASSERT_EQ(holders_.back()->ReadLine(60000).value_or("nothing"), "open");
  }
  std::vector<Shown> ShownBoxes() const {
    std::vector<Shown> shown;
    const std::string text = ReadWholeFile(home() + "/popups").value_or("");
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\n\f\n", at);
      if (end == std::string::npos) break;
      const std::string record = text.substr(at, end - at);
      const size_t first = record.find('\n');
      const size_t second = record.find('\n', first + 1);
      shown.push_back({record.substr(0, first), record.substr(first + 1, second - first - 1),
                       record.substr(second + 1)});
      at = end + 3;
    }
    return shown;
  }

  std::vector<std::unique_ptr<ChildProcess>> holders_;
};

TEST_F(InUseNoticeTest, NamesTheProgramsThatHoldSessions) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
  // The server lists the sessions in an order of its own: either order of the two will do.
  struct Case {
    std::vector<std::string> clients;
    std::vector<std::string> lists;
    std::string them;
    std::string it;
  } cases[] = {
      {{}, {""}, "this application", "it"},
      {{"Tamsel Browser"}, {"<li>Tamsel Browser</li>\n"}, "this application", "it"},
      {{"Tamsel <Web>"},
       {"<li>Tamsel Browser</li>\n<li>Tamsel &lt;Web&gt;</li>\n",
        "<li>Tamsel &lt;Web&gt;</li>\n<li>Tamsel Browser</li>\n"},
       "these applications",
       "them"},
  };
  size_t shown = 0;
  for (const Case& c : cases) {
    for (const std::string& client : c.clients) Hold(client);
    CuratorAdminFace server;
    EXPECT_EQ(server.HasNoSessions(), holders_.empty());
    server.ReportInUse("back up the database");
    const std::vector<Shown> boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), ++shown);
    EXPECT_EQ(boxes.back().caption, "Unable to back up the database.");
    EXPECT_EQ(boxes.back().style, "0x10");
    std::vector<std::string> expected;
    for (const std::string& list : c.lists)
      expected.push_back("<p>The database is being used by:</p>\n<ul>" + list +
                         "</ul>\n<p>You will not be able to back up the database without "
                         "closing " +
                         c.them + ".  If you cannot find or close " + c.it +
                         ", logging out or rebooting will force " + c.it + " to close.</p>");
    EXPECT_THAT(expected, ::testing::Contains(boxes.back().html));
  }
}

// A program that holds two sessions (the browser's window and its protocol handler) is named once,
// and counts as one.
TEST_F(InUseNoticeTest, AProgramWithTwoSessionsIsNamedOnce) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
  Hold("Tamsel Protocol");
  Hold("Tamsel Protocol");
  CuratorAdminFace server;
  EXPECT_FALSE(server.HasNoSessions());
  server.ReportInUse("back up the database");
  const std::vector<Shown> boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.back().html,
            "<p>The database is being used by:</p>\n<ul><li>Tamsel Protocol</li>\n</ul>\n<p>You "
            "will not be able to back up the database without closing this application.  If you "
            "cannot find or close it, logging out or rebooting will force it to close.</p>");
}

// With no session the caller stops the server and has the database files to itself.
TEST_F(InUseNoticeTest, WithoutSessionsTheServerIsStopped) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
  CuratorAdminFace server;
  ASSERT_TRUE(server.HasNoSessions());
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  EXPECT_NE(pid, 0);
  EXPECT_TRUE(server.ForceShutdown());
  EXPECT_TRUE(server.curator.IsEmpty());
  EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  EXPECT_FALSE(server.ForceShutdown());  // nothing held any more
}

// Without a database folder the check answers at once and starts no server; the notice then says
// that the database cannot be reached.
TEST_F(InUseNoticeTest, WithoutADatabaseNoServerIsStarted) {
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded);
    if (recorded) {
      ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/removed", false));
    }
    CuratorAdminFace server;
    EXPECT_TRUE(server.HasNoSessions());
    EXPECT_TRUE(server.curator.IsEmpty());
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), 0);
    server.ReportInUse("restore the database");
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), 0);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().caption, "Unable to restore the database.");
    EXPECT_THAT(ShownBoxes().back().html,
                HasSubstr("<p>The database is not accessible right now;  the manager has likely "
                          "failed and may be improperly installed.</p>\n<p>Since you will not be "
                          "able to restore the database without access, try logging out"));
  }
}

TEST_F(InUseNoticeTest, TheHtmlBoxAndItsPlainFallback) {
  EXPECT_EQ(HtmlMsgBoxWrapper::Show("Done. 3 < 4 & more", "Caption", MB_OKCANCEL, ""), IDOK);
  EXPECT_EQ(HtmlMsgBoxWrapper::Show("<p>As <b>it</b> is</p>", "Caption", MB_OK, ""), IDOK);
  const std::vector<Shown> boxes = ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].html,
            "<style> p {font: 9pt bold \"Verdana\"} </style><p>Done. 3 &lt; 4 &amp; more</p>");
  EXPECT_EQ(boxes[0].style, "0x1");
  EXPECT_EQ(boxes[1].html, "<p>As <b>it</b> is</p>");
  EXPECT_TRUE(Boxes().empty());

  // Without a popup manager: reported, and the plain box shows the text with the repair note.
  ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                            "DllUnregisterServer"),
            S_OK);
  EXPECT_EQ(HtmlMsgBoxWrapper::CreatePopup(), nullptr);
  EXPECT_EQ(HtmlMsgBoxWrapper::Show("Done.", "Caption", MB_OK, ""), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Caption");
  EXPECT_THAT(Boxes()[0].text,
              HasSubstr("<p>Done.</p>\n\n(This message includes formatting "
                        "instructions\nbecause the formatter can't be contacted."));
  EXPECT_THAT(LogText(), HasSubstr("Failed to contact Balloon for"));
}

}  // namespace
