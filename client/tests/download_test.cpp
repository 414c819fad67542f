// Downloads against a small HTTP server of the test's own on the loopback address: what is kept,
// what is refused, and that a failed download leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/tests/report_fixture.h"
#include "client/DownloadAgent.h"
#include "platform/base/files.h"
#include "testsupport/local_http_server.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::Answer;
using tamsel::testing::LocalServer;
using tamsel::testing::Ok;
using tamsel::testing::Status;

class DownloadTest : public tamsel::testing::TamselTest {
 protected:
  static DownloadAgent::Limits Small() {
    DownloadAgent::Limits limits;
    limits.maxBytes = 40000;
    limits.timeoutSeconds = 2;
    limits.connectTimeoutSeconds = 2;
    limits.maxRedirects = 3;
    return limits;
  }
  std::string File(const std::string& name) const { return home() + "/" + name; }
  // The names in the home folder (a failed download must leave no temporary file).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DownloadTest, AWholeBodyIsWrittenAndReplacesTheFile) {
  const std::string exact(DownloadAgent::kChunkSize, 'e');
  LocalServer server({{"/page", Ok("hello")},
                      {"/exact", Ok(exact)},
                      {"/moved", Status(302, "Location: /page\r\n")}});
  DownloadAgent agent(Small());
  ASSERT_TRUE(WriteFileAtomically(File("page.htm"), "old"));
  EXPECT_TRUE(agent.DownloadToFile(server.Url("/page"), File("page.htm")));
  EXPECT_EQ(ReadWholeFile(File("page.htm")), "hello");
  // A body of exactly one chunk: the read after it returns nothing, the file is whole.
  EXPECT_TRUE(agent.DownloadToFile(server.Url("/exact"), File("exact")));
  EXPECT_EQ(ReadWholeFile(File("exact")), exact);
  EXPECT_TRUE(agent.DownloadToFile(server.Url("/moved"), File("moved")));
  EXPECT_EQ(ReadWholeFile(File("moved")), "hello");
}

TEST_F(DownloadTest, AFailedDownloadLeavesNothingBehind) {
  LocalServer server({
      {"/loop", Status(302, "Location: /loop\r\n")},
      {"/to-file", Status(302, "Location: file:///etc/hostname\r\n")},
      {"/big", Ok(std::string(50000, 'b'))},
      {"/endless", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(60000, 'e')}},
      {"/short", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten.."}},
      {"/slow", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nx", true}},
  });
  DownloadAgent agent(Small());
  ASSERT_TRUE(WriteFileAtomically(File("kept"), "old"));
  for (const char* path :
       {"/missing", "/loop", "/to-file", "/big", "/endless", "/short", "/slow"}) {
    EXPECT_FALSE(agent.DownloadToFile(server.Url(path), File("kept"))) << path;
    EXPECT_EQ(ReadWholeFile(File("kept")), "old") << path;
  }
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "javascript:x", ""})
    EXPECT_FALSE(agent.DownloadToFile(url, File("kept"))) << url;
  EXPECT_FALSE(agent.DownloadToFile(server.Url("/missing"), File("none/in/a/missing/folder")));
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST_F(DownloadTest, ACachedUrlIsServedWithoutGoingOnline) {
  LocalServer server({{"/page", Ok("online")}});
  ASSERT_TRUE(WriteFileAtomically(File("cached"), "from the cache"));
  DownloadAgent agent(Small());
  agent.cacheLookup = [&](const std::string& url) {
    return url == server.Url("/page") ? File("cached") : std::string();
  };
  EXPECT_TRUE(agent.DownloadToFile(server.Url("/page"), File("out")));
  EXPECT_EQ(ReadWholeFile(File("out")), "from the cache");
  EXPECT_EQ(server.Requests(), 0);
  // Offline opening finds only what the cache holds.
  EXPECT_EQ(agent.OpenUrl(server.Url("/other"), true), nullptr);
  EXPECT_EQ(server.Requests(), 0);
  std::unique_ptr<InternetFile> online = agent.OpenUrl(server.Url("/page"), false);
  ASSERT_NE(online, nullptr);
  EXPECT_EQ(online->Remaining(), 6u);
}

TEST_F(DownloadTest, AttachReadsALocalFileOrACachedPageUpToTheLimit) {
  LocalServer server({{"/page", Ok("online")}});
  DownloadAgent::Limits limits = Small();
  limits.maxBytes = DownloadAgent::kChunkSize + 10;
  DownloadAgent agent(limits);
  std::string text;
  // A file by path or file URL; each block is taken up to a NUL in it.
  const std::string page = "<title>T</title>" + std::string(1, '\0') + "after the NUL";
  ASSERT_TRUE(WriteFileAtomically(File("page.htm"), page));
  EXPECT_TRUE(agent.Attach(File("page.htm"), &text));
  EXPECT_EQ(text, "<title>T</title>");
  EXPECT_TRUE(agent.Attach("file://" + File("page.htm"), &text));
  EXPECT_EQ(text, "<title>T</title>");
  // No more than the limit, from a file of any size.
  const std::string big(3 * DownloadAgent::kChunkSize, 'b');
  ASSERT_TRUE(WriteFileAtomically(File("big.htm"), big));
  EXPECT_TRUE(agent.Attach(File("big.htm"), &text));
  EXPECT_EQ(text, big.substr(0, DownloadAgent::kChunkSize + 10));
  // Only regular files: a FIFO is refused at once, as are folders and missing files.
  ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
  for (const std::string& source : {File("fifo"), home(), File("missing")}) {
    EXPECT_FALSE(agent.Attach(source, &text)) << source;
    EXPECT_EQ(text, "");
  }
  // A web page only from the cache, never from the network.
  ASSERT_TRUE(WriteFileAtomically(File("cached"), "<title>Cached</title>"));
  agent.cacheLookup = [&](const std::string& url) {
    return url == server.Url("/cached") ? File("cached") : std::string();
  };
  EXPECT_TRUE(agent.Attach(server.Url("/cached"), &text));
  EXPECT_EQ(text, "<title>Cached</title>");
  EXPECT_FALSE(agent.Attach(server.Url("/page"), &text));
  EXPECT_EQ(server.Requests(), 0);
}

class DownloadReportTest : public commontest::ReportTest {};

// A failed download logged its whole URL, and with it whatever the query carried (a session key,
// a search).
TEST_F(DownloadReportTest, AFailedDownloadIsLoggedWithoutItsQuery) {
  Configure(0, kReportFailure);
  LocalServer server;
  DownloadAgent agent;
  EXPECT_EQ(agent.OpenUrl(server.Url("/missing?key=secret#part"), false), nullptr);
  std::string text;
  EXPECT_FALSE(agent.Attach(server.Url("/uncached?key=secret"), &text));
  const std::string log = LogText();
  EXPECT_NE(log.find("Failed to attach to URL data source: " + server.Url("/missing") + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Failed to attach to URL data source: " + server.Url("/uncached") + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

}  // namespace
