// The fixture of the database tools' tests with the real server: the server program and every
// component library of the build registered, the database populated as the setup program does,
// with the stock user tree; helpers that make categories and objects, look at the indexes, damage
// and delete stored objects, and stop the server the way administration does.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "Tools/shared/IndexEntries.h"
#include "admin/shared/InstallRecord.h"
#include "admin/tests/server_access.h"
#include "client/FileObjectFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"
#include "testsupport/clippings_database.h"
#include "testsupport/curator_server.h"

namespace dbtoolstest {

class DatabaseTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(tamsel::testing::PopulateWithClippingsFolder(home() + "/Clips"));
    ASSERT_TRUE(PelServices().CreateStockUserTree());
    // The install record as an installation leaves it: the component libraries and a documents
    // folder (without stock webs unless a test puts some there).
    RegistryKey record;
    record.Create(HKEY_LOCAL_MACHINE, kInstallRecordKey, KEY_ALL_ACCESS);
    record.SetString("Tamsel programs", tamsel::testing::LibraryDir());
    record.SetString("Stock docs", home() + "/docs");
    ASSERT_TRUE(CreateDirectories(home() + "/docs"));
  }
  void TearDown() override {
    StopServer();
    CoUninitialize();
    // A server a failed test left behind.
    if (pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet))
      kill(pid, SIGKILL);
    ReportTest::TearDown();
  }

  std::string Folder() const { return home() + "/database"; }

  static Face<ICurator> Server() { return admintest::Server(); }
  // ICuratorAdmin::ForceShutdown (the store commits what it holds), then waits until the server's
  // process has gone.
  static void StopServer() { admintest::StopServer(); }

  static Face<ICategory> Category(const GUID& id) {
    Face<ICategory> category;
    Face<ICurator> server = Server();
    if (server.IsEmpty() || FAILED(server->GetCategoryIDed(id, &category.p))) category.p = nullptr;
    return category;
  }
  static Face<ICategory> Root() {
    Face<ICategory> root;
    Face<ICurator> server = Server();
    if (server.IsEmpty() || FAILED(server->GetRootCategory(&root.p))) root.p = nullptr;
    return root;
  }
  // A new category under the parent, with the id when one is given; its id.
  static GUID NewCategory(const GUID& parent, const std::string& name, GUID id = GUID_NULL) {
    Face<ICategory> under = Category(parent);
    Face<ICategory> made;
    if (under.IsEmpty()) return GUID_NULL;
    const HRESULT hr =
        id == GUID_NULL ? under->CreateSubcat(&made.p) : under->CreateSubcatIDed(id, &made.p);
    if (FAILED(hr) || made.IsEmpty() || FAILED(made->SetName(name.c_str()))) return GUID_NULL;
    made->GetID(&id);
    return id;
  }
  // A new object of a file of that name (its path in the file-path index), named after it and
  // standing in the categories given; its id.
  GUID NewObject(const std::string& name, const std::vector<GUID>& in) {
    const std::string path = home() + "/files/" + name;
    std::filesystem::create_directories(home() + "/files");
    std::ofstream(path) << name;
    FileObjectFace object(path);
    if (!object.CreateForPath(path)) return GUID_NULL;
    object.SetName(name);
    object.Commit();
    for (const GUID& category : in) {
      Face<ICategory> holder = Category(category);
      if (!holder.IsEmpty()) holder->AddObject(object.id);
    }
    return object.id;
  }
  static std::string NameOf(ICategory* category) {
    char* text = nullptr;
    if (!category || FAILED(category->GetName(&text))) return "";
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }

  // The names the index of the type category lists for the object, newest first.
  static std::vector<std::string> Names(const GUID& index, const GUID& id) {
    StringToGuidMapFace map(index);
    std::vector<std::string> names;
    StringEnumFace list = map.ListNames(id);
    std::string name;
    while (list.Next(name)) names.push_back(name);
    return names;
  }
  static void Map(const GUID& index, const std::string& name, const GUID& id) {
    StringToGuidMapFace map(index);
    ASSERT_TRUE(map.IsBound());
    ASSERT_EQ(map.Map()->Map(name.c_str(), id), S_OK);
    ASSERT_EQ(map.Commit(), S_OK);
  }
  // The index's entries with their names.
  static std::vector<IndexEntry> Entries(const GUID& index) {
    StringToGuidMapFace map(index);
    std::vector<IndexEntry> entries;
    EXPECT_TRUE(ReadIndexEntries(map.Map(), true, &entries));
    return entries;
  }
  static bool Listed(const GUID& index, const GUID& id) {
    for (const IndexEntry& entry : Entries(index))
      if (entry.id == id) return true;
    return false;
  }

  // The stored object's file.
  std::string ObjectFile(const GUID& id) const {
    return Folder() + "/" + GuidToString(id) + ".lin";
  }
  // With the server stopped: the object is deleted (its file goes), or damaged (its file holds
  // what no object file holds).
  void DeleteStoredObject(const GUID& id) { ASSERT_TRUE(std::filesystem::remove(ObjectFile(id))); }
  void DamageStoredObject(const GUID& id) {
    ASSERT_TRUE(std::filesystem::exists(ObjectFile(id)));
    std::ofstream(ObjectFile(id), std::ios::trunc) << "no object file";
  }
};

}  // namespace dbtoolstest
