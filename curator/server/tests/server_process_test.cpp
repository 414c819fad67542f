// The Curator program with real client processes: activation, shared sessions, the database
// check of the server object's class object, and the ways the server ends (idle timeout after
// the last client, a killed client, SIGTERM, the forced shutdown), each with its exit code and
// what it commits.
#include "curator/server/tests/server_process_fixture.h"

namespace {

using servertest::ChildProcess;
using servertest::CreateLocal;
using servertest::CuratorServerTest;
using servertest::Drop;
using servertest::Hex;
using servertest::kExitStatus;

TEST_F(CuratorServerTest, ActivationStartsTheServerAndClientsShareIt) {
  MakeDatabase();
  ASSERT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
  auto first = Client("Tamsel Browser");
  auto second = Client("ArkBar");
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet);
  ASSERT_NE(pid, 0);
  char exe[4096] = {};
  ASSERT_GT(readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1), 0);
  EXPECT_EQ(exe, tamsel::testing::CuratorProgram());

  // One server serves both classes, and both clients see both sessions.
  ICurator* server = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), pid);
  ICategory* root = nullptr;
  EXPECT_EQ(server->GetRootCategory(&root), S_OK);
  Drop(root);
  for (ChildProcess* client : {first.get(), second.get()}) {
    client->Send("names");
    EXPECT_EQ(client->ReadLine().value_or("none"), "ArkBar,Tamsel Browser");
  }
  ForceShutdown(server);
  Drop(server);
  EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  for (ChildProcess* client : {first.get(), second.get()}) {
    client->CloseInput();
    EXPECT_EQ(client->WaitExitCode(), 0);
  }
}

TEST_F(CuratorServerTest, WithoutADatabaseTheServerObjectIsNotMade) {
  MakeDatabase(false);  // the record names a folder that does not exist
  HRESULT hr = S_OK;
  ICurator* server = CreateLocal<ICurator>(CLSID_Curator, &hr);
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(Hex(hr), Hex(PEL_E_NODATABASE));
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ASSERT_NE(pid, 0);
  // Nothing was started: the store's folder is still missing. Once it exists, the same server
  // starts its server object.
  EXPECT_FALSE(PathFileExists(Folder().c_str()));
  ASSERT_TRUE(CreateDirectories(Folder()));
  server = CreateLocal<ICurator>(CLSID_Curator, &hr);
  ASSERT_NE(server, nullptr) << Hex(hr);
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), pid);
  ICategory* root = nullptr;
  EXPECT_EQ(server->GetRootCategory(&root), S_OK);
  Drop(root);
  ForceShutdown(server);
  Drop(server);
  EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
}

// The last client is killed in the middle of its session: the server still ends, 10 s later.
TEST_F(CuratorServerTest, TheServerEndsTenSecondsAfterItsLastClientEvenAKilledOne) {
  MakeDatabase();
  auto server = StartServer();
  {
    ISessionSet* set = CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
    ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(curator, nullptr);
    NewNamedSubcat(curator, "Released before the end");
    Drop(curator);
    Drop(set);
  }
  auto client = Client("Killed");
  ASSERT_EQ(kill(client->pid(), SIGKILL), 0);
  ASSERT_TRUE(client->Wait());
  const DWORD released = GetTickCount();
  EXPECT_EQ(server->WaitExitCode(30000), kExitStatus);
  EXPECT_GE(GetTickCount() - released, 9000u);
}

// A second server started by hand while one runs: it opens nothing and ends by itself, and the
// clients keep reaching the first.
TEST_F(CuratorServerTest, ASecondServerLeavesTheDatabaseAlone) {
  MakeDatabase();
  auto first = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  ChildProcess second(tamsel::testing::CuratorProgram(), {});
  EXPECT_EQ(second.WaitExitCode(30000), kExitStatus);
  EXPECT_EQ(Logged("Another Curator of this user is running; this one leaves the database alone."),
            1);
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), first->pid());
  ICategory* root = nullptr;
  EXPECT_EQ(curator->GetRootCategory(&root), S_OK);
  Drop(root);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_EQ(first->WaitExitCode(), kExitStatus);
}

// Started by the runtime for a client that never calls, the server stops itself after 5 s.
TEST_F(CuratorServerTest, AServerNobodyCallsEndsFiveSecondsAfterItsStart) {
  MakeDatabase();
  const DWORD start = GetTickCount();
  auto server = StartServer();
  EXPECT_EQ(server->WaitExitCode(30000), kExitStatus);
  EXPECT_GE(GetTickCount() - start, 4500u);
}

TEST_F(CuratorServerTest, SigtermCommitsAndEndsTheServerOnce) {
  MakeDatabase();
  auto server = StartServer();
  ISessionSet* set = CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(curator, nullptr);
  const GUID id = NewNamedSubcat(curator, "Kept at the end of the session");
  // The clients still hold the server; the end of the login session stops it all the same.
  ASSERT_EQ(kill(server->pid(), SIGTERM), 0);
  kill(server->pid(), SIGTERM);
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
  EXPECT_GE(Logged("The user's login session is ending before this server;  forcing shutdown."), 1);
  Drop(curator);
  Drop(set);
  EXPECT_EQ(StoredName(id), "Kept at the end of the session");
}

TEST_F(CuratorServerTest, ForceShutdownCommitsDisconnectsTheSessionsAndEndsTheServer) {
  MakeDatabase();
  auto server = StartServer();
  auto client = Client("Tamsel Protocol");
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  const GUID id = NewNamedSubcat(curator, "Kept at the forced shutdown");
  ForceShutdown(curator);
  // The client's session is gone; its calls fail instead of reaching a freed session.
  client->Send("name");
  EXPECT_EQ(client->ReadLine().value_or("none").substr(0, 10), Hex(RPC_E_DISCONNECTED));
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
  client->CloseInput();
  EXPECT_EQ(client->WaitExitCode(), 0);
  Drop(curator);
  EXPECT_EQ(StoredName(id), "Kept at the forced shutdown");
}

// A client that must know its changes are stored asks for a commit point: once it answers, a kill
// keeps them. Asked of a server that has died since, it fails.
TEST_F(CuratorServerTest, ACommitPointAskedForIsStoredBeforeItAnswers) {
  MakeDatabase();
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  ICuratorAdmin* admin = nullptr;
  ASSERT_EQ(curator->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin)), S_OK);
  const GUID kept = NewNamedSubcat(curator, "Kept by the commit point");
  EXPECT_EQ(admin->TakeCommitPoint(), S_OK);
  ASSERT_EQ(kill(server->pid(), SIGKILL), 0);
  server->Wait();
  EXPECT_EQ(admin->TakeCommitPoint(), RPC_E_DISCONNECTED);
  Drop(admin);
  Drop(curator);
  EXPECT_EQ(StoredName(kept), "Kept by the commit point");
}

// Started by hand the program registers both classes as its own local servers; started by the
// runtime it writes nothing.
TEST_F(CuratorServerTest, OnlyAProgramStartedByHandRegistersItsClasses) {
  MakeDatabase();
  const struct {
    const char* arg;
    bool registers;
  } cases[] = {{"/Embedding", false}, {"-automation", false}, {"/Register", true}};
  for (const auto& c : cases) {
    for (const CLSID& clsid : {CLSID_Curator, CLSID_CuratorSessionSet})
      RegDeleteKey(HKEY_CLASSES_ROOT,
                   (tamsel::testing::ClassKey(clsid) + "\\LocalServer32").c_str());
    ChildProcess server(tamsel::testing::CuratorProgram(), {c.arg});
    ASSERT_TRUE(tamsel::testing::WaitUntilPublished(CLSID_Curator, &server)) << c.arg;
    // Registration follows the start; the program is stopped once it had the time.
    const DWORD start = GetTickCount();
    while (c.registers && GetTickCount() - start < 10000 &&
           !tamsel::testing::ReadText(
               tamsel::testing::ClassKey(CLSID_CuratorSessionSet) + "\\LocalServer32", nullptr))
      Sleep(20);
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.WaitExitCode(), kExitStatus) << c.arg;
    for (const CLSID& clsid : {CLSID_Curator, CLSID_CuratorSessionSet}) {
      std::optional<std::string> path =
          tamsel::testing::ReadText(tamsel::testing::ClassKey(clsid) + "\\LocalServer32", nullptr);
      EXPECT_EQ(path.has_value(), c.registers) << c.arg;
      if (path) {
        EXPECT_EQ(*path, tamsel::testing::CuratorProgram());
      }
    }
    if (c.registers) {
      EXPECT_EQ(tamsel::testing::ReadText("Pellin.Curator\\CLSID", nullptr).value_or(""),
                GuidToString(CLSID_Curator));
      EXPECT_EQ(tamsel::testing::ReadText(
                    tamsel::testing::ClassKey(CLSID_CuratorSessionSet) + "\\ProgID", nullptr)
                    .value_or(""),
                "Pellin.CuratorSessionSet");
    }
  }
}

}  // namespace
