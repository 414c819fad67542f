// The server killed right after a commit point while several client processes rename categories:
// after the next start the pages show every name the store keeps, as curator-ctl lists it.
// Regression: a commit point stored the category cache as the cache had heard so far, while the
// events of renames it stored still waited on their way to the cache, so a start took older names
// for good.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pageserver/tests/server_fixture.h"

namespace pageservertest {
namespace {

constexpr int kClients = 5;
constexpr int kRounds = 8;

using Names = std::map<GUID, std::string, GuidLess>;

std::string Describe(const Names& names) {
  std::string text;
  for (const auto& [id, name] : names) text += GuidToString(id) + " \"" + name + "\"\n";
  return text;
}

// Waits until done answers true; false when it did not within timeoutMs.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  for (const DWORD start = GetTickCount(); !done();) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(1);
  }
  return true;
}

class KilledServerCacheTest : public PageServerTest {
 protected:
  // What a commit point changes in the database folder: the journal file. Empty while the journal
  // ends inside a transaction (a commit point on its way).
  std::string JournalStamp() const {
    const std::string path = Folder() + "/store.journal";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "";
    if (st.st_size > 0) {
      char tail[8] = {};
      std::ifstream journal(path, std::ios::binary);
      if (st.st_size < 8 || !journal.seekg(st.st_size - 8).read(tail, 8) ||
          std::string(tail, 8) != "TSLCMMT1")
        return "";
    }
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }

  // The names of the categories as the running server has them (a name it cannot give is left
  // out).
  static Names LiveNames(const std::vector<GUID>& ids) {
    Names names;
    Face<ICurator> server;
    server.p = servertest::CreateLocal<ICurator>(CLSID_Curator);
    if (!server.p) return names;
    for (const GUID& id : ids) {
      Face<ICategory> category;
      char* name = nullptr;
      if (FAILED(server->GetCategoryIDed(id, &category.p))) category.p = nullptr;
      if (category.p && SUCCEEDED(category->GetName(&name)) && name) names[id] = name;
      CoTaskMemFree(name);
    }
    return names;
  }

  // The names curator-ctl lists for the categories (the store, as the running server reads it).
  static Names StoredNames(const std::vector<GUID>& ids) {
    tamsel::testing::ChildProcess ctl(CURATOR_CTL_PATH, {}, /*withErrors=*/true);
    EXPECT_TRUE(ctl.Started());
    ctl.CloseInput();
    Names names;
    while (std::optional<std::string> line = ctl.ReadLine(60000)) {
      const size_t space = line->rfind(' ');
      const size_t indent = line->find_first_not_of(' ');
      GUID id{};
      if (space == std::string::npos || space <= indent ||
          !ParseGuid(line->substr(space + 1), id) ||
          std::find(ids.begin(), ids.end(), id) == ids.end())
        continue;
      names[id] = line->substr(indent, space - indent);
    }
    EXPECT_EQ(ctl.WaitExitCode(60000), 0);
    return names;
  }

  // The names the page of Favorites shows for its subcategories (the page server reads them from
  // the category cache).
  static Names PageNames(const std::vector<GUID>& ids) {
    const Fetched page = Fetch({"tamsel:navigate?id=" + GuidToString(ArkID_Favorites) + "&xml"});
    EXPECT_EQ(page.exitCode, 0) << page.output;
    Names names;
    const std::string& xml = page.output;
    for (size_t at = xml.find("<ChildCategory"); at != std::string::npos;
         at = xml.find("<ChildCategory", at + 1)) {
      const size_t name = xml.find("<Name>", at);
      const size_t nameEnd = xml.find("</Name>", name);
      const size_t id = xml.find("<ID>", nameEnd);
      const size_t idEnd = xml.find("</ID>", id);
      GUID parsed{};
      if (idEnd == std::string::npos || !ParseGuid(xml.substr(id + 4, idEnd - id - 4), parsed) ||
          std::find(ids.begin(), ids.end(), parsed) == ids.end())
        continue;
      names[parsed] = xml.substr(name + 6, nameEnd - name - 6);
    }
    return names;
  }
};

TEST_F(KilledServerCacheTest, AfterAKillRightAfterACommitPointThePagesShowTheStoredNames) {
  MakePopulatedDatabase(false);
  std::vector<GUID> renamed;
  for (int i = 0; i < kClients; ++i) {
    renamed.push_back(NewCategory(ArkID_Favorites, ("Renamed " + std::to_string(i)).c_str()));
    ASSERT_NE(renamed.back(), GUID_NULL);
  }
  const pid_t populating = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ForceShutdown(services_->GetCurator().p);
  services_.reset();
  ASSERT_TRUE(tamsel::testing::WaitUntilGone(populating));

  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string prefix = "R" + std::to_string(round) + ".";
    // Each client renames its category until the server is gone.
    std::vector<std::unique_ptr<servertest::ChildProcess>> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(std::make_unique<servertest::ChildProcess>(SERVER_TEST_CLIENT_PATH,
                                                                   std::vector<std::string>{}));
      ASSERT_TRUE(clients.back()->Started());
      clients.back()->Send("renames " + GuidToString(renamed[i]) + " " + prefix +
                           std::to_string(i));
    }
    ASSERT_TRUE(WaitFor(
        [&] {
          const Names live = LiveNames(renamed);
          return live.size() == renamed.size() &&
                 std::all_of(live.begin(), live.end(),
                             [&](const auto& entry) { return entry.second.rfind(prefix, 0) == 0; });
        },
        30000));

    // The end of the only session set is a commit point; the server is killed as soon as it
    // reached the journal.
    const pid_t server = tamsel::testing::PublishedServerPid(CLSID_Curator);
    ASSERT_NE(server, 0);
    std::string before;
    ASSERT_TRUE(WaitFor([&] { return !(before = JournalStamp()).empty(); }, 30000));
    {
      Face<ISessionSet> set;
      set.p = servertest::CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
      ASSERT_NE(set.p, nullptr);
    }
    const bool committed = WaitFor(
        [&] {
          const std::string now = JournalStamp();
          return !now.empty() && now != before;
        },
        30000);
    kill(server, SIGKILL);
    ASSERT_TRUE(committed);
    ASSERT_TRUE(tamsel::testing::WaitUntilGone(server));
    for (auto& client : clients) {
      EXPECT_TRUE(client->ReadLine(30000).has_value());
      client->Send("quit");
      EXPECT_TRUE(client->Wait(30000).has_value());
    }

    // The next start, held by this test while curator-ctl and the page server read from it.
    Face<ICurator> restarted;
    restarted.p = servertest::CreateLocal<ICurator>(CLSID_Curator);
    ASSERT_NE(restarted.p, nullptr);
    const Names stored = StoredNames(renamed);
    ASSERT_EQ(stored.size(), renamed.size()) << Describe(stored);
    for (const auto& [id, name] : stored) EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_EQ(Describe(PageNames(renamed)), Describe(stored));
  }
}

}  // namespace
}  // namespace pageservertest
