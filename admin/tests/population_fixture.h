// The population tests with the real server: the server program and the build's components
// registered, a database record and folder, the install record, and the server stopped at the
// end.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/RegistryKey.h"
#include "Common/tests/report_fixture.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/Population.h"
#include "admin/shared/StockWebInstall.h"
#include "admin/tests/server_access.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/taskmem.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"

namespace admintest {

// Prepares process-wide state for tests that call Populate, then lets them inspect the outcome
// from two sides. SetUp registers the server before initializing COM, and TearDown stops it before
// uninitializing. The probe libraries report through environment variables, which Env reads, while
// RootNames asks the server what its root category holds. SetInstallValue writes the folders a
// test wants recorded.
class PopulationTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8 | 1);
    // The environment outlives a single test, and a probe numbers its calls by counting its name
    // in PROBE_CALLS, so leftovers would shift those numbers.
    for (const char* variable : {"PROBE_CALLS", "PROBE_LOADED"}) unsetenv(variable);
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Database()));
    // A probe adds "+flag" to its entry, as in "b4+flag", when this file exists during the call.
    setenv("PROBE_FLAG_FILE", (Database() + "/CreateIncomplete").c_str(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    StopServer();
    CoUninitialize();
    for (const char* variable : {"PROBE_CALLS", "PROBE_FLAG_FILE"}) unsetenv(variable);
    ReportTest::TearDown();
  }

  std::string Database() const { return home() + "/database"; }

  // Install-record values, by name.
  static void SetInstallValue(const char* name, const std::string& folder) {
    RegistryKey record;
    record.Create(HKEY_LOCAL_MACHINE, kInstallRecordKey, KEY_ALL_ACCESS);
    record.SetString(name, folder);
  }

  static std::string Env(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
  }

  // The names of the root's subcategories.
  static std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    Face<ICurator> server = Server();
    Face<ICategory> root;
    if (server.IsEmpty() || FAILED(server->GetRootCategory(&root.p)) || root.IsEmpty())
      return names;
    Face<ICategoryEnum> subcats;
    if (FAILED(root->ListSubcats(&subcats.p)) || subcats.IsEmpty()) return names;
    // S_FALSE is also a success code, so SUCCEEDED would not end the loop.
    while (subcats->HasMore() == S_OK) {
      Face<ICategory> next;
      if (FAILED(subcats->GetNext(&next.p)) || next.IsEmpty()) break;
      char* name = nullptr;
      if (SUCCEEDED(next->GetName(&name)) && name) names.push_back(name);
      // The vector holds its own copy by now; a null name is harmless here.
      CoTaskMemFree(name);
    }
    return names;
  }
};

}  // namespace admintest
