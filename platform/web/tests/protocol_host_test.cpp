// The pluggable-protocol host driving the test handler without a view.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/thread_loop.h"
#include "platform/registry/registry.h"
#include "platform/web/apartment_wait.h"
#include "platform/web/protocol_request.h"
#include "platform/web/protocol_sink.h"
#include "platform/web/tests/test_protocol/test_protocol_use.h"
#include "platform/web/url_cache.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::ProtocolCounts;

class ProtocolHostTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    tamsel::testing::RegisterTestProtocol();
  }
  void TearDown() override { CoUninitialize(); }

  static ProtocolResult Fetch(const std::string& url, DWORD limitMs = 10000,
                              bool needFile = false) {
    ProtocolOptions options;
    options.timeLimitMs = limitMs;
    options.needFile = needFile;
    return FetchProtocolUrl(url, RequestInitiator::Program(), options);
  }

  // Serves the loop until the condition holds (at most 10 s); worker threads change the counts
  // without waking the loop, so it looks every few milliseconds.
  static bool Eventually(const std::function<bool()>& condition) {
    for (int turn = 0; turn < 2000; ++turn) {
      if (condition()) return true;
      WaitInApartment([] { return false; }, 5);
    }
    return condition();
  }
};

TEST_F(ProtocolHostTest, ServesAPageMadeInsideStartAndOneSwitchedBackFromAWorker) {
  ProtocolResult sync = Fetch("tamtest://sync/page");
  EXPECT_EQ(sync.status, S_OK);
  EXPECT_EQ(sync.mimeType, "text/html");
  EXPECT_NE(sync.bytes.find("<p id=\"value\">sync-value</p>"), std::string::npos);

  ProtocolResult worker = Fetch("tamtest://worker?ms=20");
  EXPECT_EQ(worker.status, S_OK);
  EXPECT_NE(worker.bytes.find("worker-value"), std::string::npos);

  // The data reported while Start ran a loop of its own is read once Start has returned (and
  // never by a Read nested into Start).
  ProtocolResult nested = Fetch("tamtest://nested", 3000);
  EXPECT_EQ(nested.status, S_OK);
  EXPECT_NE(nested.bytes.find("nested-value"), std::string::npos);

  ProtocolResult big = Fetch("tamtest://size?n=300000");
  EXPECT_EQ(big.status, S_OK);
  EXPECT_EQ(big.bytes, std::string(300000, 'x'));

  // Every object was terminated and released once its worker was done.
  EXPECT_TRUE(Eventually([] {
    TestProtocolCounts c = ProtocolCounts();
    return c.alive == 0 && c.workersRunning == 0;
  }));
  TestProtocolCounts counts = ProtocolCounts();
  EXPECT_EQ(counts.starts, 4);
  EXPECT_EQ(counts.terminates, 4);
  EXPECT_EQ(counts.continues, 1);
  EXPECT_EQ(counts.aborts, 0);
}

TEST_F(ProtocolHostTest, FailuresComeBackAsStatusesAndReleaseTheObject) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "PROTOCOLS\\Handler\\noclass", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char clsid[] = "{0E1D2C3B-4A59-6877-8695-A4B3C2D1E0F9}";
  RegSetValueEx(key, "CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), sizeof clsid);
  RegCloseKey(key);

  struct Case {
    const char* url;
    HRESULT status;
  } cases[] = {
      {"tamtest://fail", E_FAIL},
      {"tamtest://refuse", INET_E_DOWNLOAD_FAILURE},
      {"tamtest://overread", E_UNEXPECTED},
      {"nosuch://page", INET_E_UNKNOWN_PROTOCOL},
      {"no scheme at all", INET_E_UNKNOWN_PROTOCOL},
      {"noclass://page", REGDB_E_CLASSNOTREG},
  };
  for (const Case& c : cases) {
    ProtocolResult result = Fetch(c.url);
    EXPECT_EQ(result.status, c.status) << c.url;
    EXPECT_TRUE(result.bytes.empty()) << c.url;
  }
  // A failure reported after the whole page: the failure, with the page as its error page.
  ProtocolResult errorPage = Fetch("tamtest://errorpage");
  EXPECT_EQ(errorPage.status, E_FAIL);
  EXPECT_NE(errorPage.bytes.find("errorpage-value"), std::string::npos);
  EXPECT_TRUE(Eventually([] { return ProtocolCounts().alive == 0; }));
  EXPECT_EQ(ProtocolCounts().terminates, 4);
}

TEST_F(ProtocolHostTest, HangingHandlerIsAnsweredAtTheTimeLimit) {
  auto started = std::chrono::steady_clock::now();
  ProtocolResult result = Fetch("tamtest://hang", 200);
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.status, INET_E_CONNECTION_TIMEOUT);
  EXPECT_LT(took, std::chrono::seconds(5));
  // Told to stop, and kept: nothing says a worker of its will not come back.
  TestProtocolCounts counts = ProtocolCounts();
  EXPECT_EQ(counts.aborts, 1);
  EXPECT_EQ(counts.alive, 1);
  EXPECT_EQ(counts.terminates, 0);
}

// A worker that holds only the sink and reads its protocol object when it wakes, after the time
// limit: the host keeps the object until the worker switched back, answers the late Switch with
// Continue (the handler takes its data back), then terminates and releases it.
TEST_F(ProtocolHostTest, LateWorkerThatHoldsOnlyTheSinkFindsItsObjectAlive) {
  ProtocolResult result = Fetch("tamtest://faithful?ms=400", 50);
  EXPECT_EQ(result.status, INET_E_CONNECTION_TIMEOUT);
  EXPECT_EQ(ProtocolCounts().alive, 1);
  EXPECT_TRUE(Eventually([] {
    TestProtocolCounts c = ProtocolCounts();
    return c.workersRunning == 0 && c.alive == 0;
  }));
  TestProtocolCounts counts = ProtocolCounts();
  EXPECT_EQ(counts.continues, 1);
  EXPECT_EQ(counts.terminates, 1);
  EXPECT_EQ(counts.lateSwitchRefused, 0);
}

// A command runs for the program's own command and for a user's click on a page of the URL's
// scheme; never for what a page asks by itself, whoever the page is, nor for the program showing
// data (an empty origin of the page kind).
TEST_F(ProtocolHostTest, CommandUrlsNeedTheProgramsCommandOrAClickOnAPageOfTheirScheme) {
  const std::string command =
      "tamtest://sync?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&cmd=activate";
  ProtocolOptions options;
  struct Case {
    RequestInitiator initiator;
    HRESULT status;
  } cases[] = {
      {RequestInitiator::Page("http://127.0.0.1:8080"), E_ACCESSDENIED},
      {RequestInitiator::Page("null"), E_ACCESSDENIED},
      {RequestInitiator::Page("file://"), E_ACCESSDENIED},
      {RequestInitiator::Page("tamtest://sync"), E_ACCESSDENIED},
      {RequestInitiator::Page(""), E_ACCESSDENIED},
      {RequestInitiator::Click("http://127.0.0.1:8080"), E_ACCESSDENIED},
      {RequestInitiator::Click("tamsel://navigate"), E_ACCESSDENIED},
      {RequestInitiator::Click("tamtest://sync"), S_OK},
      {RequestInitiator::Program(), S_OK},
  };
  LONG ran = 0;
  for (const Case& c : cases) {
    ProtocolResult result = FetchProtocolUrl(command, c.initiator, options);
    EXPECT_EQ(result.status, c.status)
        << c.initiator.origin << " " << RequestKindName(c.initiator.kind);
    if (SUCCEEDED(c.status)) ++ran;
    EXPECT_EQ(ProtocolCounts().commands, ran) << c.initiator.origin;
  }
  // A page that is no command comes to any initiator.
  EXPECT_EQ(FetchProtocolUrl("tamtest://sync?cmd=details",
                             RequestInitiator::Page("http://127.0.0.1:8080"), options)
                .status,
            S_OK);
}

TEST(CommandUrls, AreThoseThatOpenThingsOrChangeIntroHelp) {
  struct Case {
    const char* url;
    bool command;
  } cases[] = {
      {"tamsel://navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&cmd=activate", true},
      {"tamsel:navigate?CMD=Print", true},
      {"tamsel:navigate?id=x&cmd=explore", true},
      {"tamsel:navigate?cmd=email", true},
      {"tamsel:navigate?id=x&ClearIntroHelp", true},
      {"tamsel:navigate?id=x&changeintrohelp={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}", true},
      {"tamsel:navigate?cmd=details&cmd=activate", true},
      {"tamsel:navigate?id=x&cmd=details", false},
      {"tamsel:navigate?cmd=activatex", false},
      {"tamsel:navigate?cmd", false},
      {"tamsel:MyCategories", false},
      {"tamsel:navigate?xcmd=activate", false},
      {"tamsel:navigate?diag&xml", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCommandUrl(c.url), c.command) << c.url;
}

TEST(CommandUrls, WithoutTheirCommandsNameThePageTheyActOn) {
  struct Case {
    const char* url;
    const char* page;
  } cases[] = {
      {"tamsel://navigate/?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&cmd=activate",
       "tamsel://navigate/?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}"},
      {"tamsel:navigate?CMD=Print&id=x&printer", "tamsel:navigate?id=x&printer"},
      {"tamsel:navigate?cmd=details&cmd=explore", "tamsel:navigate?cmd=details"},
      {"tamsel:navigate?id=x&ClearIntroHelp&ChangeIntroHelp=y", "tamsel:navigate?id=x"},
      {"tamsel://sync/?cmd=activate", "tamsel://sync/"},
      {"tamsel:navigate?id=x&cmd=details", "tamsel:navigate?id=x&cmd=details"},
      {"http://example.org/?a=1", "http://example.org/?a=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutCommands(c.url), c.page) << c.url;
}

TEST_F(ProtocolHostTest, AFileIsKeptOnlyWhenTheHostAsksForOne) {
  const std::string url = "tamtest://sync/kept";
  ProtocolResult plain = Fetch(url);
  EXPECT_EQ(plain.status, S_OK);
  EXPECT_TRUE(plain.cacheFile.empty());
  EXPECT_FALSE(UrlCacheEntryFile(url));

  if (UrlCacheFolder().size() + 48 >= kUrlCacheFileNameChars)
    GTEST_SKIP() << "the cache folder's path is too long for a cache file name: "
                 << UrlCacheFolder();
  ProtocolResult kept = Fetch(url, 10000, true);
  EXPECT_EQ(kept.status, S_OK);
  ASSERT_FALSE(kept.cacheFile.empty());
  EXPECT_EQ(kept.cacheFile.rfind(UrlCacheFolder() + "/", 0), 0u);
  EXPECT_EQ(ReadWholeFile(kept.cacheFile).value_or(""), kept.bytes);
  EXPECT_EQ(UrlCacheEntryFile(url).value_or(""), kept.cacheFile);
}

TEST_F(ProtocolHostTest, SinkChecksWhoCallsIt) {
  auto channel = std::make_shared<SinkChannel>();
  channel->threadId = GetCurrentThreadId();
  auto* sink = new ProtocolSink(channel, "tamtest://sync",
                                RequestInitiator::Click("http://127.0.0.1:1"), true);
  sink->AddRef();

  BINDINFO info{};
  DWORD flags = 0;
  info.cbSize = 8;
  EXPECT_EQ(sink->GetBindInfo(&flags, &info), E_INVALIDARG);
  info.cbSize = 84;
  EXPECT_EQ(sink->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(info.cbSize, 84u);
  EXPECT_TRUE(flags & BINDF_NEEDFILE);

  LPSTR text = nullptr;
  ULONG fetched = 0;
  ASSERT_EQ(sink->GetBindString(BINDSTRING_INITIATOR, &text, 1, &fetched), S_OK);
  ASSERT_EQ(fetched, 1u);
  EXPECT_STREQ(text, "http://127.0.0.1:1");
  CoTaskMemFree(text);
  ASSERT_EQ(sink->GetBindString(BINDSTRING_REQUEST_KIND, &text, 1, &fetched), S_OK);
  EXPECT_STREQ(text, "click");
  CoTaskMemFree(text);
  EXPECT_EQ(sink->GetBindString(12345, &text, 1, &fetched), E_INVALIDARG);

  // Reports belong on the request's thread; a switch for a request that has gone is refused.
  HRESULT fromElsewhere = S_OK;
  std::thread([&] { fromElsewhere = sink->ReportData(BSCF_FIRSTDATANOTIFICATION, 0, 0); }).join();
  EXPECT_EQ(fromElsewhere, RPC_E_WRONG_THREAD);
  PROTOCOLDATA data{0, 10327, nullptr, 0};
  EXPECT_EQ(sink->Switch(&data), E_UNEXPECTED);
  sink->Release();
}

}  // namespace

namespace {

// The limit's timer may fire while the wait is not in a turn of the loop (PeekMessage and the
// condition serve Qt events too): the wait still ends at the limit instead of waiting for the
// next wake-up, which on a hung page never comes.
TEST_F(ProtocolHostTest, WaitEndsAtItsLimitWhenTheTimerFiresBetweenTurns) {
  for (int round = 0; round < 4; ++round) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitInApartment(
        [] {
          ServeQtEvents();
          return false;
        },
        300));
    EXPECT_LT(clock.elapsed(), 5000);
  }
}

}  // namespace
