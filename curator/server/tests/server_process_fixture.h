// The fixture of the tests that run the Curator program with real client processes: the server
// and the component libraries registered, a database record, client processes of the test client
// program, and helpers to reach and end the server.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Common/COM/COMServerApp.h"
#include "Common/tests/report_fixture.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/Sessions.h"
#include "platform/base/taskmem.h"
#include "testsupport/curator_server.h"

namespace servertest {

using tamsel::testing::ChildProcess;

// What the operating system keeps of the server's exit code.
constexpr int kExitStatus = COMServerApp::kQuitCode & 0xFF;

inline std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return text;
}

template <class I>
I* CreateLocal(REFCLSID clsid, HRESULT* result = nullptr) {
  return tamsel::testing::Create<I>(clsid, CLSCTX_LOCAL_SERVER, result);
}

template <class I>
void Drop(I*& p) {
  if (p) p->Release();
  p = nullptr;
}

class CuratorServerTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportTrace | kReportLifetime | kReportFailure);
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    // A server a failed test left behind.
    if (pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet))
      kill(pid, SIGKILL);
    ReportTest::TearDown();
  }

  std::string Folder() const { return home() + "/database"; }
  void MakeDatabase(bool makeFolder = true) {
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder(), makeFolder));
  }

  // A client process with a session of this name.
  std::unique_ptr<ChildProcess> Client(const std::string& name) {
    auto client =
        std::make_unique<ChildProcess>(SERVER_TEST_CLIENT_PATH, std::vector<std::string>{});
    EXPECT_TRUE(client->Started());
    client->Send("open " + name);
    EXPECT_EQ(client->ReadLine().value_or("none"), Hex(S_OK)) << name;
    return client;
  }

  // The server program started by this test, as the runtime starts it, once it serves.
  std::unique_ptr<ChildProcess> StartServer() {
    auto server = std::make_unique<ChildProcess>(tamsel::testing::CuratorProgram(),
                                                 std::vector<std::string>{"/Embedding"});
    EXPECT_TRUE(tamsel::testing::WaitUntilPublished(CLSID_Curator, server.get()));
    EXPECT_TRUE(tamsel::testing::WaitUntilPublished(CLSID_CuratorSessionSet, server.get()));
    return server;
  }

  // A new subcategory of the root with this name; its id.
  static GUID NewNamedSubcat(ICurator* server, const char* name) {
    ICategory* root = nullptr;
    ICategory* child = nullptr;
    GUID id = GUID_NULL;
    EXPECT_EQ(server->GetRootCategory(&root), S_OK);
    if (root && root->CreateSubcat(&child) == S_OK && child) {
      EXPECT_EQ(child->SetName(name), S_OK);
      child->GetID(&id);
    }
    Drop(child);
    Drop(root);
    return id;
  }

  // The category's name as a new server reads it from the store ("" when it is not found); the
  // server is forced down afterwards.
  std::string StoredName(const GUID& id) {
    ICurator* server = CreateLocal<ICurator>(CLSID_Curator);
    EXPECT_NE(server, nullptr);
    if (!server) return "";
    pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    std::string name;
    ICategory* category = nullptr;
    if (server->GetCategoryIDed(id, &category) == S_OK && category) {
      char* text = nullptr;
      if (category->GetName(&text) == S_OK && text) name = text;
      CoTaskMemFree(text);
    }
    Drop(category);
    ForceShutdown(server);
    Drop(server);
    EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
    return name;
  }

  static void ForceShutdown(ICurator* server) {
    ICuratorAdmin* admin = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin)),
              S_OK);
    EXPECT_EQ(admin->ForceShutdown(), S_OK);
    admin->Release();
  }

  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace servertest
