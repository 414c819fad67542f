// The page server with the real database server: pages fetched through tamsel-fetch (as the
// program), the protocol object in this process for the worker's faults and the session's states,
// the intro-help and shell commands, and stored names that must come out inert.
#include <stdlib.h>

#include <atomic>
#include <stdexcept>

#include "Common/COM/guid.h"
#include "client/FileObjectFace.h"
#include "client/NavigateUrl.h"
#include "client/StockWeb.h"
#include "client/StringToGuidMapFace.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "pageserver/SchemePages/PageWorkers.h"
#include "pageserver/SchemePages/ProtocolSession.h"
#include "pageserver/SchemePages/ShellCommand.h"
#include "pageserver/SchemePages/WorkerPages.h"
#include "pageserver/tests/recording_sink.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/base/files.h"
#include "platform/com/module/module_lock.h"
#include "platform/web/protocol_request.h"
#include "platform/web/url_cache.h"
#include "testsupport/ui_test.h"

namespace pageservertest {
namespace {

using tamsel::testing::RunUntil;

std::string Url(const GUID& id, const std::string& rest = "") {
  return "tamsel:navigate?id=" + GuidToString(id) + rest;
}

void MapName(const GUID& map, const char* name, const GUID& id) {
  StringToGuidMapFace face{guid(map)};
  ASSERT_TRUE(face.IsBound());
  ASSERT_EQ(face.Map()->Map(name, id), S_OK);
}

TEST_F(PageServerTest, FetchServesTheDiagnosticsAndCategoryPages) {
  MakePopulatedDatabase();
  const GUID object = NewObjectIn(ArkID_MyNewClips);
  MapName(ArkID_UNCToObjMap, "/home/u/clips/a.txt", object);

  Fetched diag = Fetch({"tamsel:navigate?diag"});
  ASSERT_EQ(diag.exitCode, 0) << diag.output;
  const std::string& page = diag.output;
  EXPECT_NE(page.find("<title>Category Diagnostics Summary</title>"), std::string::npos) << page;
  const size_t clippings = page.find(">ArkID_ClippingTable</td>");
  const size_t paths = page.find(">ArkID_UNCToObjMap</td>");
  const size_t webs = page.find(">ArkID_WebsWrapped</td>");
  ASSERT_NE(webs, std::string::npos);
  EXPECT_LT(clippings, paths);
  EXPECT_LT(paths, webs);
  const size_t name = page.find(">/home/u/clips/a.txt</td>");
  EXPECT_GT(name, paths);
  EXPECT_LT(name, webs);
  EXPECT_NE(page.find(">" + GuidToString(object) + "</td>"), std::string::npos);
  EXPECT_EQ(page.find("<style>"), std::string::npos);

  // The diagnostics page is HTML, whatever the URL asks for.
  EXPECT_EQ(Fetch({"--head", "tamsel:\\navigate?diag&xml"}).output, "text/html\n0x00000000\n");
  Fetched file = Fetch({"--file", "tamsel:navigate?diag"});
  ASSERT_EQ(file.exitCode, 0) << file.output;
  EXPECT_EQ(ReadWholeFile(file.output.substr(0, file.output.size() - 1)).value_or(""), page);

  // Every form of a category's URL gets its page, with the installed style sheet; an id that
  // names nothing gets a page that says so.
  struct Shown {
    std::string url;
    const char* title;
  } pages[] = {
      {Url(ArkID_MyNewClips), "<title>Category Summary for My New Clips</title>"},
      {"tamsel:MyCategories", "<title>Category Summary for The Category tree</title>"},
      {"tamsel://navigate?id=nonsense&diag",
       "<title>Category Summary for The Category tree</title>"},
      {Url(MakeGuid("{0BADF00D-0000-4000-8000-000000000001}")),
       "<title>Unknown Item Requested</title>"},
  };
  for (const Shown& shown : pages) {
    Fetched fetched = Fetch({shown.url});
    ASSERT_EQ(fetched.exitCode, 0) << shown.url << fetched.output;
    EXPECT_NE(fetched.output.find(shown.title), std::string::npos) << shown.url;
    EXPECT_NE(fetched.output.find(".titleCategory {"), std::string::npos);
  }
}

TEST_F(PageServerTest, HostileStoredNamesComeOutInertInEveryPage) {
  MakePopulatedDatabase();
  const char* kScript = "<script>alert(\"x\")</script> & \"q\"";
  const GUID hostile = NewCategory(ArkID_CategoryTree, kScript);
  const GUID object = NewObjectIn(hostile);
  MapName(ArkID_UNCToObjMap, "javascript:alert(1)//<b>\"&amp;", object);
  MapName(ArkID_WebsWrapped, "\"><img src=x onerror=alert(1)>", object);
  MapName(ArkID_ClippingTable, kScript, object);

  for (const std::string& url : {std::string("tamsel:navigate?diag"), Url(hostile)}) {
    Fetched fetched = Fetch({url});
    ASSERT_EQ(fetched.exitCode, 0) << url;
    const std::string& page = fetched.output;
    EXPECT_EQ(page.find("<script"), std::string::npos) << url;
    EXPECT_EQ(page.find("<img src"), std::string::npos) << url;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << url;
    EXPECT_EQ(page.find("href= \"javascript"), std::string::npos) << url;
  }
  const std::string diag = Fetch({"tamsel:navigate?diag"}).output;
  EXPECT_NE(diag.find(">&lt;script&gt;alert(\"x\")&lt;/script&gt; &amp; \"q\"</td>"),
            std::string::npos)
      << diag;
  EXPECT_NE(diag.find(">javascript:alert(1)//&lt;b&gt;\"&amp;amp;</td>"), std::string::npos);
  EXPECT_NE(diag.find(">\"&gt;&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos);
}

TEST_F(PageServerTest, WithoutADatabaseTheNoDatabasePageAndOneMadeLaterIsServedWithoutARestart) {
  Fetched fetched = Fetch({"tamsel:navigate?diag"});
  ASSERT_EQ(fetched.exitCode, 0) << fetched.output;
  EXPECT_NE(fetched.output.find("<title>No database exists.</title>"), std::string::npos);
  EXPECT_NE(fetched.output.find("/Style/images/tamsel.gif"), std::string::npos);

  // This process keeps the page server loaded across the database's creation.
  RecordingSink* sink = new RecordingSink;
  sink->AddRef();
  IInternetProtocol* first = NewProtocol();
  ASSERT_EQ(StartRequest(first, sink, "tamsel:navigate?diag"), S_OK);
  EXPECT_NE(ReadAll(first).find("No database exists."), std::string::npos);
  first->Release();
  EXPECT_EQ(CurrentSessionState(), kSessionNotOpen);

  MakePopulatedDatabase();
  IInternetProtocol* second = NewProtocol();
  ASSERT_EQ(StartRequest(second, sink, "tamsel:navigate?diag"), S_OK);
  EXPECT_NE(ReadAll(second).find("Category Diagnostics Summary"), std::string::npos);
  EXPECT_EQ(CurrentSessionState(), kSessionOpen);
  second->Release();
  sink->Release();
}

TEST_F(PageServerTest, ClearIntroHelpRemovesTheHelpAndAChangeBringsItBack) {
  MakePopulatedDatabase();
  GUID oldHelp = GUID_NULL;
  const GUID target = NewObjectWithHelp("http://old.example/help", &oldHelp);
  const GUID helpOwner = NewObjectWithHelp("http://new.example/help");
  auto installed = [&] { return HelpInstalled(target); };
  ASSERT_TRUE(installed());

  // Asked for by a web page, the command is refused before it reaches the handler.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  EXPECT_EQ(
      FetchProtocolUrl(Url(target, "&ClearIntroHelp"), RequestInitiator::Page("http://127.0.0.1:9"))
          .status,
      E_ACCESSDENIED);
  CoUninitialize();
  EXPECT_TRUE(installed());

  ASSERT_EQ(Fetch({Url(target, "&ClearIntroHelp")}).exitCode, 0);
  EXPECT_FALSE(installed());
  // A query without an id changes nothing; an unparsable new help commits the target unchanged.
  ASSERT_EQ(Fetch({"tamsel:navigate?ChangeIntroHelp=" + GuidToString(helpOwner)}).exitCode, 0);
  ASSERT_EQ(Fetch({Url(target, "&ChangeIntroHelp=nonsense")}).exitCode, 0);
  EXPECT_FALSE(installed());

  ASSERT_EQ(Fetch({Url(target, "&ChangeIntroHelp=" + GuidToString(helpOwner))}).exitCode, 0);
  EXPECT_TRUE(installed());
  StockWeb changed(oldHelp);
  ASSERT_TRUE(changed.BindToEnvelope());
  EXPECT_EQ(changed.GetSourceUrl(), "http://new.example/help");

  // Both keys in one URL: the removal runs first, the change brings the help back.
  ASSERT_EQ(Fetch({Url(target, "&ChangeIntroHelp=" + GuidToString(helpOwner) + "&clearintrohelp")})
                .exitCode,
            0);
  EXPECT_TRUE(installed());
}

TEST_F(PageServerTest, CommandsOpenTheFileOrItsFolderThroughTheDesktopNeverAProgram) {
  MakePopulatedDatabase();
  const std::string path = home() + "/clips/report one.txt";
  ASSERT_TRUE(CreateDirectories(home() + "/clips"));
  ASSERT_TRUE(WriteFileAtomically(path, "report"));
  FacePtr<FileObjectFace> file = MakeFileObjectFace(path);
  ASSERT_EQ(file->GetPath(), path);
  RecordingOpener opener(home());

  for (const char* command : {"activate", "explore", "email", "details", "print"})
    EXPECT_EQ(Fetch({BuildNavigateUrl(file->id, command)}).exitCode, 0) << command;
  EXPECT_EQ(Fetch({Url(NewObjectIn(ArkID_MyNewClips), "&cmd=explore")}).exitCode, 0);
  const std::string fileUrl = "file://" + home() + "/clips/report%20one.txt";
  const std::string expected = fileUrl + "\nfile://" + home() + "/clips\n" + fileUrl + "\n";
  EXPECT_TRUE(RunUntil([&] { return opener.Log() == expected; }, 10000)) << opener.Log();
}

// Regression: "Open in app" and "Open folder" failed without a word when the desktop had nothing
// to open the file with. Each says what went wrong, and so does an object without a file.
TEST_F(PageServerTest, OpeningThatFailsSaysWhatWentWrong) {
  MakePopulatedDatabase();
  const std::string bin = home() + "/bin";
  ASSERT_TRUE(CreateDirectories(bin));
  // The desktop's opener as it answers without an application for the type.
  ASSERT_TRUE(WriteFileAtomically(bin + "/xdg-open", "#!/bin/sh\nexit 3\n", 0755));
  const std::string path = home() + "/clips/notes.txt";
  ASSERT_TRUE(CreateDirectories(home() + "/clips"));
  ASSERT_TRUE(WriteFileAtomically(path, "notes"));
  FacePtr<FileObjectFace> file = MakeFileObjectFace(path);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  RunShellCommand(file->id, kCommandActivate);
  RunShellCommand(file->id, kCommandExplore);
  RunShellCommand(NewObjectIn(ArkID_MyNewClips), kCommandActivate);
  RunShellCommand(file->id, kCommandDetails);
  setenv("PATH", oldPath.c_str(), 1);
  std::vector<std::string> told;
  for (const commontest::ShownBox& box : Boxes()) told.push_back(box.caption + ": " + box.text);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], "Open in app: Tamsel could not open \"" + path +
                         "\": no application on this desktop is set to open it.");
  EXPECT_EQ(told[1], "Open folder: Tamsel could not open \"" + home() +
                         "/clips\": no application on this desktop is set to open it.");
  EXPECT_EQ(told[2],
            "Open in app: This item stands for no file on this computer, so there is nothing to "
            "open.");
}

// The worker's builders of the tests below.
Event* release = nullptr;
std::string BlockingBuilder(const PageRequest&) {
  release->Wait(30000);
  return "late page";
}
std::string ThrowingBuilder(const PageRequest&) { throw std::runtime_error("broken build"); }

class WorkerTest : public PageServerTest {
 protected:
  void SetUp() override {
    PageServerTest::SetUp();
    MakePopulatedDatabase();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    sink_ = new RecordingSink;
    sink_->AddRef();
  }
  void TearDown() override {
    SetWorkerPageBuilder(nullptr);
    EXPECT_TRUE(RunUntil([] { return PageWorkersGone(); }, 30000));
    sink_->Release();
    CoUninitialize();
    PageServerTest::TearDown();
  }
  // The worker's page, as the host would take it: its switch answered with Continue.
  std::string ServeWorkerPage(IInternetProtocol* protocol) {
    PROTOCOLDATA data = sink_->WaitForSwitch();
    EXPECT_EQ(data.dwState, kPageReadyState);
    ULONG n = 0;
    char byte;
    EXPECT_EQ(protocol->Read(&byte, 1, &n), E_PENDING);
    EXPECT_EQ(protocol->Continue(&data), S_OK);
    return ReadAll(protocol);
  }
  RecordingSink* sink_ = nullptr;
};

TEST_F(WorkerTest, AWorkerPageArrivesWholeThroughSwitchAndContinue) {
  IInternetProtocol* protocol = NewProtocol();
  sink_->bindFlags = BINDF_NEEDFILE;
  ASSERT_EQ(StartRequest(protocol, sink_, Url(ArkID_MyNewClips)), S_OK);
  const std::string page = ServeWorkerPage(protocol);
  EXPECT_NE(page.find("<title>Category Summary for My New Clips</title>"), std::string::npos)
      << page;
  EXPECT_EQ(ReadWholeFile(UrlCacheEntryFile(Url(ArkID_MyNewClips)).value_or("")).value_or(""),
            page);
  protocol->Release();

  // An XML request for an id that is no category gives the empty page.
  protocol = NewProtocol();
  ASSERT_EQ(StartRequest(protocol, sink_,
                         Url(MakeGuid("{0BADF00D-0000-4000-8000-000000000002}"), "&xml")),
            S_OK);
  EXPECT_EQ(ServeWorkerPage(protocol), "");
  EXPECT_TRUE(sink_->Has("progress 22 text/xml"));
  protocol->Release();
}

TEST_F(WorkerTest, AWorkerHoldsItsProtocolObjectAndTheModuleUntilItEnds) {
  Event gate(true, false);
  release = &gate;
  SetWorkerPageBuilder(&BlockingBuilder);
  const LONG before = ModuleLockCount();
  IInternetProtocol* protocol = NewProtocol();
  ASSERT_EQ(StartRequest(protocol, sink_, Url(ArkID_MyNewClips)), S_OK);
  EXPECT_EQ(protocol->Terminate(0), S_OK);
  protocol->Release();
  // The object is gone for its host, but its worker still holds it, and the library stays.
  EXPECT_EQ(ModuleLockCount(), before + 1);
  EXPECT_FALSE(PageWorkersGone());
  sink_->switchAnswer = E_UNEXPECTED;  // the request has ended: the handler keeps its data
  gate.Set();
  EXPECT_TRUE(RunUntil([&] { return PageWorkersGone() && ModuleLockCount() == before; }, 30000));
}

// A build that fails gives the error page and a failure, never a page with success, and nothing
// is kept in the URL cache.
TEST_F(WorkerTest, AWorkerThatThrowsSwitchesBackWithTheErrorPageAndAFailure) {
  SetWorkerPageBuilder(&ThrowingBuilder);
  IInternetProtocol* protocol = NewProtocol();
  sink_->bindFlags = BINDF_NEEDFILE;
  ASSERT_EQ(StartRequest(protocol, sink_, Url(ArkID_MyNewClips)), S_OK);
  const std::string page = ServeWorkerPage(protocol);
  EXPECT_NE(page.find("This page could not be built."), std::string::npos) << page;
  EXPECT_TRUE(sink_->Has("result " + std::to_string(static_cast<DWORD>(E_FAIL))));
  EXPECT_FALSE(sink_->Has("result 0"));
  EXPECT_FALSE(UrlCacheEntryFile(Url(ArkID_MyNewClips)).has_value());
  EXPECT_EQ(Logged("An undescribed exception was caught building a page."), 1);
  protocol->Release();
}

}  // namespace
}  // namespace pageservertest
