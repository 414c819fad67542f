// The protocol object in the test's own process, without a database server: the pages served
// without a session, reading and seeking, the cache file, the answers of IInternetProtocolInfo,
// the initiator check of command URLs, and the library's class object and registration.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "pageserver/SchemePages/ProtocolSession.h"
#include "pageserver/SchemePages/SimplePages.h"
#include "pageserver/tests/recording_sink.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "platform/web/url_cache.h"
#include "testsupport/component_library.h"
#include "testsupport/curator_server.h"
#include "testsupport/ui_test.h"
#include "testsupport/users_folder.h"

namespace pageservertest {
namespace {

using tamsel::testing::RunUntil;

// Holds one sink and one protocol object per test. Tests that make several requests mostly create
// further objects but share the sink, whose events pile up over all requests of the test.
class ProtocolObjectTest : public commontest::ReportTest {
 protected:
  // COM is initialized before the protocol object is made. The fixture takes its own reference to
  // the sink, so the recorded events can still be read after a protocol object is released.
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportFailure);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    sink_ = new RecordingSink;
    sink_->AddRef();
    protocol_ = NewProtocol();
    ASSERT_NE(protocol_, nullptr);
  }
  // Undoes SetUp in reverse: the COM objects are released while COM is still initialized, and the
  // base fixture is taken down last. protocol_ is still null if SetUp stopped before making it.
  void TearDown() override {
    if (protocol_) protocol_->Release();
    sink_->Release();
    CoUninitialize();
    ReportTest::TearDown();
  }
  // A database record whose folder exists, with no server to open it.
  void RecordWithoutServer() {
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
  }

  // Counts lines, not occurrences: a line that holds the text twice adds 1.
  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }

  RecordingSink* sink_ = nullptr;
  IInternetProtocol* protocol_ = nullptr;
};

TEST_F(ProtocolObjectTest, WithoutADatabaseEveryUrlGetsTheNoDatabasePage) {
  // The URLs differ in form: a bare name, a query without an id, and one with slashes, an id and a
  // request for XML. All must end at the same page.
  for (const char* url : {"tamsel:MyCategories", "tamsel:navigate?diag",
                          "tamsel://navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&xml"}) {
    IInternetProtocol* protocol = NewProtocol();
    ASSERT_EQ(StartRequest(protocol, sink_, url), S_OK) << url;
    const std::string page = ReadAll(protocol);
    EXPECT_NE(page.find("<title>No database exists.</title>"), std::string::npos) << url;
    EXPECT_EQ(protocol->Terminate(0), S_OK);
    protocol->Release();
  }
  // The page is HTML, whatever the URL asks for.
  EXPECT_TRUE(sink_->Has("progress 22 text/html"));
  // The third URL asks for XML and would be the one to cause this event.
  EXPECT_FALSE(sink_->Has("progress 22 text/xml"));
  // The creation of a database is offered from the loop, after the request, and once.
  EXPECT_TRUE(DatabaseCreationPending());
  // The loop has to run until the offer is gone; only then does the last check below show that a
  // second request does not bring it back.
  EXPECT_TRUE(RunUntil([] { return !DatabaseCreationPending(); }));
  EXPECT_EQ(CurrentSessionState(), kSessionNotOpen);
  ASSERT_EQ(StartRequest(protocol_, sink_, "tamsel:MyCategories"), S_OK);
  EXPECT_FALSE(DatabaseCreationPending());
}

// The page says why the session did not open when a record naming a folder of the user's (a text
// of the user's named as the store's journal in it) is why: naming the folder; else that the
// server cannot be reached.
TEST_F(ProtocolObjectTest, ASessionThatCannotOpenIsAnsweredWithTheErrorPage) {
  // Writes the record first; each case then points its Path to another folder, so the same request
  // fails for a different reason.
  RecordWithoutServer();
  const std::string notes = home() + "/notes";
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(notes));
  const struct {
    std::string folder;
    std::string reason;
  } cases[] = {
      {home() + "/database", "The category database server cannot be reached."},
      {notes, NoDatabaseInFolderText(notes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", c.folder);
    IInternetProtocol* protocol = NewProtocol();
    ASSERT_EQ(StartRequest(protocol, sink_,
                           "tamsel:navigate?id={05DA78A0-2E0E-11D3-BD4B-"
                           "00C0F01CA6A0}"),
              S_OK);
    // StartRequest answered S_OK although no session opens, so the explaining page can be read
    // like any other. The failure arrives only as the result reported to the sink.
    const std::string page = ReadAll(protocol);
    EXPECT_NE(page.find("This page could not be built."), std::string::npos) << page;
    EXPECT_NE(page.find(c.reason), std::string::npos) << page;
    // The page explains the failure; the request still fails.
    EXPECT_TRUE(sink_->Has("result " + std::to_string(static_cast<DWORD>(E_FAIL))));
    // The sink keeps the events of both cases, so in the second round this also covers the first.
    EXPECT_FALSE(sink_->Has("result 0"));
    EXPECT_EQ(CurrentSessionState(), kSessionNotOpen);
    EXPECT_EQ(protocol->Terminate(0), S_OK);
    protocol->Release();
  }
  // The log is counted over the whole test: two cases, so at least two lines.
  EXPECT_GE(Logged("no session with the database server"), 2);
  // The attempt to open must leave the user's folder as it was, even though a file in it has the
  // journal's name.
  EXPECT_TRUE(tamsel::testing::FolderOfTheUsersIsUntouched(notes));
}

TEST_F(ProtocolObjectTest, ReadHandsOutThePageOnceAndSeekStaysInside) {
  // There is no database record, so the answer is the no-database page. The same page is built
  // directly below to have the exact bytes to compare with.
  ASSERT_EQ(StartRequest(protocol_, sink_, "tamsel:MyCategories"), S_OK);
  PageSetup setup;
  WriteNoDatabasePage(setup);
  const std::string& expected = setup.pageText;
  // Makes sure that the page is long enough for the first read of 10 bytes and the seek to 5 to
  // end inside it.
  ASSERT_GT(expected.size(), 100u);

  // The buffer is 50 bytes longer than the page and filled with x. After 10 bytes were read, the
  // second read leaves 60 bytes over, and the x shows whether Read cleared them.
  std::string buffer(expected.size() + 50, 'x');
  ULONG n = 0;
  EXPECT_EQ(protocol_->Read(buffer.data(), 10, &n), S_OK);
  EXPECT_EQ(n, 10u);
  // A read that gets less than it asked for still answers S_OK; S_FALSE comes only when no byte is
  // left, and again on each of the two reads after the end.
  EXPECT_EQ(protocol_->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &n), S_OK);
  EXPECT_EQ(n, expected.size() - 10);
  EXPECT_EQ(buffer.substr(0, n), expected.substr(10));
  EXPECT_EQ(buffer.substr(n), std::string(buffer.size() - n, '\0'));
  EXPECT_EQ(protocol_->Read(buffer.data(), 10, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(protocol_->Read(buffer.data(), 10, &n), S_FALSE);
  // Read was called twice more after the page was used up, yet the final report must have been
  // sent once.
  int ends = 0;
  for (const std::string& e : sink_->Events()) ends += e == "data 4 100/100";
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(sink_->Has("data 1 10/100"));

  // A position beyond the end stays at the end; one inside is read from.
  for (LONGLONG to : {1000000LL, 5LL}) {
    IInternetProtocol* second = NewProtocol();
    ASSERT_EQ(StartRequest(second, sink_, "tamsel:MyCategories"), S_OK);
    LARGE_INTEGER move{};
    move.QuadPart = to;
    EXPECT_EQ(second->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    // Seeking to 1000000 succeeds but leaves nothing to read; seeking to 5 gives the page without
    // its first 5 bytes.
    EXPECT_EQ(ReadAll(second), to < 100 ? expected.substr(5) : "");
    second->Release();
  }
}

TEST_F(ProtocolObjectTest, ACacheFileAnnouncedForASynchronousPageIsWrittenAndCommitted) {
  // The flag is set before the request starts, as that is when the protocol object can ask the
  // sink for it.
  sink_->bindFlags = BINDF_NEEDFILE;
  const std::string url = "tamsel:navigate?diag";
  ASSERT_EQ(StartRequest(protocol_, sink_, url), S_OK);
  const std::string page = ReadAll(protocol_);
  // The file's name comes as the text of a progress event. The prefix "progress 14 " is 12
  // characters long, so the path starts at index 12.
  std::string announced;
  for (const std::string& e : sink_->Events())
    if (e.rfind("progress 14 ", 0) == 0) announced = e.substr(12);
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.substr(announced.size() - 4), ".htm");
  // The cache must know the file under the very URL that was requested, and the file must hold the
  // same bytes that Read handed out.
  EXPECT_EQ(UrlCacheEntryFile(url).value_or(""), announced);
  EXPECT_EQ(ReadWholeFile(announced).value_or(""), page);
}

TEST_F(ProtocolObjectTest, ParseUrlAndCombineUrlRespectTheCallersBufferAndAnswerTheSizeNeeded) {
  IInternetProtocolInfo* info = nullptr;
  ASSERT_EQ(
      protocol_->QueryInterface(IID_OF(IInternetProtocolInfo), reinterpret_cast<void**>(&info)),
      S_OK);
  char buffer[64];
  DWORD size = 0;
  EXPECT_EQ(info->ParseUrl("tamsel:x", PARSE_FRIENDLY, 0, buffer, sizeof buffer, &size, 0), S_OK);
  EXPECT_STREQ(buffer, "Tamsel Category");
  // Sizes include the terminating zero: "Tamsel Category" has 15 characters, so 16 are needed.
  EXPECT_EQ(size, 16u);
  std::memset(buffer, 'x', sizeof buffer);
  // One byte too few: the call fails, still answers the size needed, and writes nothing, which the
  // x in the buffer shows. Callers can thus ask again with a larger buffer.
  EXPECT_EQ(info->ParseUrl("tamsel:x", PARSE_FRIENDLY, 0, buffer, 15, &size, 0), E_POINTER);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(buffer[0], 'x');
  // A buffer of exactly the needed size is enough: "c:" and its zero take 3 bytes.
  EXPECT_EQ(info->ParseUrl("tamsel:x", PARSE_SECURITY_URL, 0, buffer, 3, &size, 0), S_OK);
  EXPECT_STREQ(buffer, "c:");
  EXPECT_EQ(info->ParseUrl("tamsel:x", PARSE_SECURITY_DOMAIN, 0, buffer, 2, &size, 0), E_POINTER);
  EXPECT_EQ(info->ParseUrl("tamsel:x", PARSE_CANONICALIZE, 0, buffer, 64, &size, 0),
            INET_E_DEFAULT_ACTION);

  // The relative URL comes back unchanged, with nothing of the base. Its 300 characters and the
  // zero need 301 bytes, which is more than the 64 of the buffer and exactly the size of the
  // second one.
  const std::string relative(300, 'r');
  EXPECT_EQ(info->CombineUrl("tamsel:a", relative.c_str(), 0, buffer, sizeof buffer, &size, 0),
            E_POINTER);
  EXPECT_EQ(size, 301u);
  std::string big(301, '\0');
  EXPECT_EQ(info->CombineUrl("tamsel:a", relative.c_str(), 0, big.data(), 301, &size, 0), S_OK);
  EXPECT_EQ(std::string(big.c_str()), relative);
  EXPECT_EQ(info->CompareUrl("tamsel:a", "tamsel:b", 0), S_OK);

  // The upper-case XML shows that the option is recognized without regard to case. Without it the
  // type is "text/html", 9 characters and a zero, hence the size 10 below.
  EXPECT_EQ(info->QueryInfo("tamsel:x?XML", QUERY_CONTENT_TYPE, 0, buffer, 64, &size, 0), S_OK);
  EXPECT_STREQ(buffer, "text/xml");
  EXPECT_EQ(info->QueryInfo("tamsel:x", QUERY_CONTENT_TYPE, 0, buffer, 5, &size, 0), E_POINTER);
  EXPECT_EQ(size, 10u);
  for (auto [option, value] : {std::pair<DWORD, DWORD>{QUERY_CAN_NAVIGATE, 1},
                               {QUERY_USES_NETWORK, 1},
                               {QUERY_IS_INSTALLEDENTRY, 0},
                               {QUERY_IS_SECURE, 0}}) {
    // Starts at 7, which is none of the expected answers, so an option that writes nothing is
    // noticed. A buffer of 2 bytes is too small for the DWORD, and the size pointer may be null.
    DWORD answer = 7;
    EXPECT_EQ(info->QueryInfo("tamsel:x", option, 0, &answer, sizeof answer, nullptr, 0), S_OK);
    EXPECT_EQ(answer, value) << option;
    EXPECT_EQ(info->QueryInfo("tamsel:x", option, 0, &answer, 2, nullptr, 0), E_POINTER);
  }
  EXPECT_EQ(info->QueryInfo("tamsel:x", 99, 0, buffer, 64, &size, 0), INET_E_QUERYOPTION_UNKNOWN);
  info->Release();
}

TEST_F(ProtocolObjectTest, CommandsRunOnlyForTheProgramsCommandAndAClickOnAPageOfTheScheme) {
  const std::string command =
      "tamsel:navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&ClearIntroHelp";
  // The sink plays the host: initiator and kind are what the protocol object learns about where a
  // request comes from. A click is not enough when the page is of another scheme.
  sink_->initiator = "http://127.0.0.1:8080";
  sink_->kind = "click";
  EXPECT_EQ(StartRequest(protocol_, sink_, command), E_ACCESSDENIED);
  // The refusal comes before anything is reported to the sink.
  EXPECT_TRUE(sink_->Events().empty());
  // Browsers give "null" as the origin of a page that has none of its own, so it must not pass for
  // an empty initiator.
  sink_->initiator = "null";
  EXPECT_EQ(StartRequest(protocol_, sink_, command + "&cmd=activate"), E_ACCESSDENIED);
  sink_->initiator = "http://127.0.0.1:8080";
  // The same foreign page may open this URL: having a cmd does not by itself get a request
  // refused.
  EXPECT_EQ(StartRequest(protocol_, sink_, "tamsel:navigate?cmd=details"), S_OK);
  struct Case {
    const char* initiator;
    const char* kind;
    HRESULT answer;
  } cases[] = {
      {"", "program", S_OK},
      {"tamsel://navigate", "click", S_OK},
      // A page's own request (a sub-resource, a frame, history, a script), the program showing a
      // stored URL, and a host that says nothing of the kind.
      {"tamsel://navigate", "page", E_ACCESSDENIED},
      {"", "page", E_ACCESSDENIED},
      {"", "", E_ACCESSDENIED},
  };
  // Each pair gets a new object, so an accepted request does not affect the next. With no database
  // record, S_OK shows only that the check let the request through.
  for (const Case& c : cases) {
    IInternetProtocol* protocol = NewProtocol();
    sink_->initiator = c.initiator;
    sink_->kind = c.kind;
    EXPECT_EQ(StartRequest(protocol, sink_, command), c.answer) << c.initiator << " " << c.kind;
    protocol->Release();
  }
}

TEST_F(ProtocolObjectTest, TheObjectAnswersItsTwoInterfacesAndCanBeAggregated) {
  IUnknown* unknown = nullptr;
  IUnknown* root = nullptr;
  EXPECT_EQ(protocol_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // IInternetProtocol derives from this interface, but the object does not answer for it by
  // itself. Nothing was handed out, so there is no root to release.
  EXPECT_EQ(
      protocol_->QueryInterface(IID_OF(IInternetProtocolRoot), reinterpret_cast<void**>(&root)),
      E_NOINTERFACE);
  unknown->Release();
  // No request was started: Abort has nothing to stop and fails, while Suspend and LockRequest
  // succeed all the same.
  EXPECT_EQ(protocol_->Abort(E_ABORT, 0), E_UNEXPECTED);
  EXPECT_EQ(protocol_->Suspend(), S_OK);
  EXPECT_EQ(protocol_->LockRequest(0), S_OK);
}

// The library through its entry points: the class object, registration for the scheme, the
// population answers.
TEST_F(ProtocolObjectTest, TheLibraryRegistersTheSchemeAndServesOneClass) {
  const std::string library = tamsel::testing::Canonical(SCHEMEPAGES_PATH);
  // Registration comes first because CoGetClassObject below finds the library through the class
  // key written here.
  ASSERT_EQ(tamsel::testing::CallEntryPoint(library, "DllRegisterServer"), S_OK);
  const std::string key = "PROTOCOLS\\Handler\\tamsel";
  EXPECT_EQ(tamsel::testing::ReadText(key, nullptr).value_or(""),
            "tamsel: Asychronous Pluggable Protocol Handler");
  EXPECT_EQ(tamsel::testing::ReadText(key, "CLSID").value_or(""),
            "{43E1C8D8-3B62-4060-8287-492E82C814AE}");
  const std::string classKey = tamsel::testing::ClassKey(CLSID_TamselProtocol);
  EXPECT_EQ(tamsel::testing::ReadText(classKey, nullptr).value_or(""),
            "Tamsel Pluggable Protcolol Handler");
  EXPECT_EQ(tamsel::testing::ReadText(classKey + "\\InprocServer32", "ThreadingModel").value_or(""),
            "Apartment");

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TamselProtocol, CLSCTX_INPROC_SERVER, nullptr,
                             IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
            S_OK);
  // The sink serves only as some outer object. COM lets an aggregated object be created only
  // through IUnknown, so asking for IInternetProtocol fails. The pointer starts at 1 to show that
  // the failure sets it to null.
  IUnknown* outer = reinterpret_cast<IUnknown*>(sink_);
  void* made = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_OF(IInternetProtocol), &made), E_INVALIDARG);
  EXPECT_EQ(made, nullptr);
  IUnknown* inner = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  ASSERT_NE(inner, nullptr);
  inner->Release();
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();

  // Calls the entry point directly with a class the library does not have. Again the result
  // pointer starts at 1 and must be null after the failure.
  HMODULE module = LoadLibrary(library.c_str());
  ASSERT_NE(module, nullptr);
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
      GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(
      getClassObject(MakeGuid("{00000000-1111-2222-3333-444444444444}"), IID_IUnknown, &other),
      CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(other, nullptr);
  FreeLibrary(module);
  // The line names the CLSID asked for, so the one match belongs to this call and not to the
  // successful request before it.
  EXPECT_EQ(Logged("SchemePages DllGetClassObject: asked for CLSID "
                   "{00000000-1111-2222-3333-444444444444}."),
            1);
  EXPECT_EQ(tamsel::testing::CallEntryPoint(library, "PellinRegisterInfo"), 0x10);
  EXPECT_EQ(tamsel::testing::CallEntryPoint(library, "PellinRegister"), 0);
}

}  // namespace
}  // namespace pageservertest
