// The server killed at random moments while two clients change the category tree: after each
// kill the store opens as exactly one commit point left it. The clients' changes are mirrored in
// a model of the tree; the commit points are seen as changes of the journal file between two
// commands. After the kill the store is opened in this process and walked: every object file
// opens, every reachable category lists its subcategories, objects and parents, every link is on
// both sides, no object file is left that nothing reaches, and the tree is the model's at the
// last commit point seen (or the step whose command was running while it was taken, or the last
// one, when the server took a commit point after the last look).
//
// Three rounds by default; TAMSEL_CRASH_ROUNDS asks for more (a long run outside the test
// command), TAMSEL_CRASH_SEED for another sequence of changes.
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "Common/COM/Face.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/MemberRecord.h"
#include "curator/server/tests/server_process_fixture.h"

namespace servertest {
namespace {

using GuidSet = std::set<GUID, GuidLess>;

// The tree the clients built: every category the root reaches (the root included, the category
// of the persistence manager not) and every object with its categories.
struct Tree {
  struct Category {
    std::string name;
    GuidSet subcats, parents, objects;
    bool operator==(const Category&) const = default;
  };
  std::map<GUID, Category, GuidLess> categories;
  std::map<GUID, GuidSet, GuidLess> objects;
  bool operator==(const Tree&) const = default;

  static Tree Empty() {
    Tree tree;
    tree.categories[ArkID_Root].name = "<root>";
    return tree;
  }

  bool IsAncestorOrSelf(const GUID& of, const GUID& candidate) const {
    if (of == candidate) return true;
    for (const GUID& parent : categories.at(of).parents)
      if (IsAncestorOrSelf(parent, candidate)) return true;
    return false;
  }

  // As the server forgets: a category left without parents forgets what it holds, and an object
  // left without categories leaves the store.
  void Forget(const GUID& parent, const GUID& child) {
    categories[parent].subcats.erase(child);
    Category& gone = categories[child];
    gone.parents.erase(parent);
    if (!gone.parents.empty()) return;
    for (const GUID& sub : GuidSet(gone.subcats)) Forget(child, sub);
    for (const GUID& object : GuidSet(categories[child].objects)) DropObject(child, object);
    categories.erase(child);
  }
  void DropObject(const GUID& category, const GUID& object) {
    categories[category].objects.erase(object);
    GuidSet& holders = objects[object];
    holders.erase(category);
    if (holders.empty()) objects.erase(object);
  }

  std::string Describe() const {
    std::ostringstream out;
    for (const auto& [id, c] : categories)
      out << GuidToString(id) << " \"" << c.name << "\" " << c.subcats.size() << " subcats, "
          << c.parents.size() << " parents, " << c.objects.size() << " objects\n";
    out << objects.size() << " objects\n";
    return out.str();
  }
};

// What a commit point changes in the database folder.
struct JournalStamp {
  off_t size = 0;
  long long modified = 0;
  ino_t inode = 0;
  bool operator==(const JournalStamp&) const = default;
};

JournalStamp StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_ino};
}

std::vector<GUID> ObjectFilesIn(const std::string& folder) {
  std::vector<GUID> ids;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      GUID id{};
      if (name.size() == 42 && name.substr(38) == ".lin" && ParseGuid(name.substr(0, 38), id))
        ids.push_back(id);
    }
    closedir(dir);
  }
  return ids;
}

std::vector<GUID> Ids(IGuidList* list) {
  std::vector<GUID> ids;
  LONG n = 0;
  list->GetLength(&n);
  for (LONG i = 0; i < n; ++i) {
    GUID id{};
    list->GetAt(i, &id);
    ids.push_back(id);
  }
  return ids;
}

std::vector<GUID> Drain(IObjectEnum* enumerator) {
  std::vector<GUID> ids;
  GUID id{};
  while (enumerator->HasMore() == S_OK && enumerator->GetNext(&id) == S_OK) ids.push_back(id);
  return ids;
}

class CrashTest : public CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    MakeDatabase();
    const char* seed = getenv("TAMSEL_CRASH_SEED");
    random_.seed(seed ? static_cast<unsigned>(atoi(seed)) : 20240611u);
  }

  std::string JournalPath() const { return Folder() + "/store.journal"; }

  // The store's reports of failures, of every process of the test.
  std::string StoreReports() const {
    std::string reports;
    for (const std::string& line : LogLines())
      if (line.find("General failure") != std::string::npos ||
          line.find("Exception caught") != std::string::npos ||
          line.find("COM interface or library failure") != std::string::npos)
        reports += line + "\n";
    return reports;
  }

  // Opens the store in this process (which carries out what the journal holds) and reads the
  // tree, noting every fault in *problems.
  Tree Observe(std::vector<std::string>* problems) {
    Tree tree;
    {
      curator::Curator server;
      try {
        server.Start();
      } catch (...) {
        problems->push_back("the store does not open");
        return tree;
      }
      std::vector<GUID> pending{ArkID_Root};
      GuidSet reached{ArkID_Root, ArkID_LocalPersistManager};
      auto problem = [&](const GUID& id, const std::string& what) {
        problems->push_back(GuidToString(id) + ": " + what);
      };
      while (!pending.empty()) {
        const GUID id = pending.back();
        pending.pop_back();
        curator::Category* category = server.FindCategory(id);
        if (!category) {
          problem(id, "listed, but no category");
          continue;
        }
        Tree::Category& seen = tree.categories[id];
        seen.name = category->Name();
        Face<ISubcatOrder> order;
        Face<IGuidList> subcats;
        Face<IObjectEnum> objects, parents;
        if (FAILED(category->QueryInterface(IID_OF(ISubcatOrder),
                                            reinterpret_cast<void**>(&order.p))) ||
            FAILED(order->GetSubcatList(&subcats.p)))
          problem(id, "subcategories cannot be listed");
        if (FAILED(category->ListDecreed(&objects.p))) problem(id, "objects cannot be listed");
        if (FAILED(category->ListParentSet(&parents.p))) problem(id, "parents cannot be listed");
        category->Release();
        if (subcats.p)
          for (const GUID& sub : Ids(subcats.p)) {
            if (id == ArkID_Root && sub == ArkID_LocalPersistManager) continue;
            seen.subcats.insert(sub);
            if (reached.insert(sub).second) pending.push_back(sub);
          }
        if (objects.p)
          for (const GUID& object : Drain(objects.p)) {
            seen.objects.insert(object);
            reached.insert(object);
            tree.objects[object];
          }
        if (parents.p)
          for (const GUID& parent : Drain(parents.p)) seen.parents.insert(parent);
      }
      for (auto& [id, holders] : tree.objects) {
        curator::MemberRecord record(server.PersistenceManager(), id);
        Face<IGuidList> list;
        if (FAILED(record.Open()) || FAILED(record.Read(&list.p))) {
          problem(id, "object without a readable record of its categories");
          continue;
        }
        for (const GUID& holder : Ids(list.p)) holders.insert(holder);
      }
      // Both sides of every link.
      for (const auto& [id, c] : tree.categories) {
        for (const GUID& sub : c.subcats)
          if (!tree.categories.count(sub) || !tree.categories[sub].parents.count(id))
            problem(id, "lists subcategory " + GuidToString(sub) + ", which does not list it");
        for (const GUID& parent : c.parents)
          if (!tree.categories.count(parent) || !tree.categories[parent].subcats.count(id))
            problem(id, "lists parent " + GuidToString(parent) + ", which does not list it");
        for (const GUID& object : c.objects)
          if (!tree.objects[object].count(id))
            problem(id, "lists object " + GuidToString(object) + ", which does not list it");
      }
      for (const auto& [object, holders] : tree.objects)
        for (const GUID& holder : holders)
          if (!tree.categories.count(holder) || !tree.categories[holder].objects.count(object))
            problem(object, "lists category " + GuidToString(holder) + ", which does not list it");
      // Every object file opens, and something reaches it; everything reached has its file.
      std::set<GUID, GuidLess> files;
      for (const GUID& id : ObjectFilesIn(Folder())) {
        files.insert(id);
        if (!reached.count(id)) problem(id, "object file that nothing reaches");
        Face<IPropertySet> set;
        if (FAILED(server.PersistenceManager()->OpenObject(nullptr, id, &set.p)))
          problem(id, "object file does not open");
        else
          set.Release();
      }
      for (const GUID& id : reached)
        if (!files.count(id)) problem(id, "reached, but no object file");
      server.Stop();
    }
    // The store closes with its library: the next round's server opens it anew.
    CoFreeUnusedLibraries();
    if (tamsel::testing::IsLoaded(tamsel::testing::LibraryDir() + "/Vault.so"))
      problems->push_back("the store stayed loaded in the test");
    return tree;
  }

  std::mt19937 random_;
};

// One client's command and the model's change for each server call it makes.
struct Command {
  std::string line;
  // Applies the answer to the tree, pushing the tree after each of the command's server calls;
  // false when the answer is not what the server must answer.
  std::function<bool(const std::string& answer, Tree& tree, std::vector<Tree>& steps)> apply;
};

const GUID& KeyOf(const GUID& id) { return id; }
template <class Value>
const GUID& KeyOf(const std::pair<const GUID, Value>& entry) {
  return entry.first;
}

// A random one of the ids (keys of a map, or a set) that fit; GUID_NULL when none does.
template <class Container>
GUID Pick(std::mt19937& random, const Container& ids,
          const std::function<bool(const GUID&)>& fits) {
  std::vector<GUID> fitting;
  for (const auto& entry : ids)
    if (fits(KeyOf(entry))) fitting.push_back(KeyOf(entry));
  if (fitting.empty()) return GUID_NULL;
  return fitting[std::uniform_int_distribution<size_t>(0, fitting.size() - 1)(random)];
}

Command NextCommand(std::mt19937& random, const Tree& tree, int serial) {
  auto any = [](const GUID&) { return true; };
  auto notRoot = [](const GUID& id) { return id != ArkID_Root; };
  const GUID category = Pick(random, tree.categories, any);
  const int roll = std::uniform_int_distribution<int>(0, 99)(random);
  const bool crowded = tree.categories.size() > 40;
  const bool full = tree.objects.size() > 120;
  if (roll < 25 && !crowded) {
    const std::string name = "c" + std::to_string(serial);
    return {"create " + (category == ArkID_Root ? "root" : GuidToString(category)) + " " + name,
            [category, name](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
              GUID id{};
              if (!ParseGuid(answer, id)) return false;
              t.categories[category].subcats.insert(id);
              t.categories[id].parents.insert(category);
              steps.push_back(t);  // CreateSubcat
              t.categories[id].name = name;
              steps.push_back(t);  // SetName
              return true;
            }};
  }
  if (roll < 50 && !full && category != ArkID_Root) {
    return {"addobj " + GuidToString(category),
            [category](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
              GUID id{};
              if (!ParseGuid(answer, id)) return false;
              t.categories[category].objects.insert(id);
              t.objects[id].insert(category);
              steps.push_back(t);  // AddObject: the new object reaches the store with its link
              return true;
            }};
  }
  auto ok = [](const std::string& answer) { return answer == "0x00000000"; };
  if (roll < 60 && category != ArkID_Root) {
    const std::string name = "r" + std::to_string(serial);
    return {"rename " + GuidToString(category) + " " + name,
            [=](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
              t.categories[category].name = name;
              steps.push_back(t);
              return ok(answer);
            }};
  }
  if (roll < 70 && category != ArkID_Root) {
    const GUID object = Pick(random, tree.objects, [&](const GUID& id) {
      return !tree.categories.at(category).objects.count(id);
    });
    if (object != GUID_NULL)
      return {"file " + GuidToString(category) + " " + GuidToString(object),
              [=](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
                t.categories[category].objects.insert(object);
                t.objects[object].insert(category);
                steps.push_back(t);
                return ok(answer);
              }};
  }
  if (roll < 75) {
    // Few second parents: a change is announced once per path up to the root, and the paths of a
    // densely linked tree grow beyond what a test can wait for.
    const GUID child = Pick(random, tree.categories, [&](const GUID& id) {
      return notRoot(id) && tree.categories.at(id).parents.size() < 2 &&
             !tree.categories.at(category).subcats.count(id) &&
             !tree.IsAncestorOrSelf(category, id);
    });
    if (child != GUID_NULL)
      return {"link " + (category == ArkID_Root ? "root" : GuidToString(category)) + " " +
                  GuidToString(child),
              [=](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
                t.categories[category].subcats.insert(child);
                t.categories[child].parents.insert(category);
                steps.push_back(t);
                return ok(answer);
              }};
  }
  if (roll < 89 || full) {
    const GUID holder = Pick(random, tree.categories, [&](const GUID& id) {
      return !tree.categories.at(id).objects.empty();
    });
    if (holder != GUID_NULL) {
      const GUID object = Pick(random, tree.categories.at(holder).objects, any);
      return {"delobj " + GuidToString(holder) + " " + GuidToString(object),
              [=](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
                t.DropObject(holder, object);
                steps.push_back(t);
                return ok(answer);
              }};
    }
  }
  const GUID parent = Pick(random, tree.categories,
                           [&](const GUID& id) { return !tree.categories.at(id).subcats.empty(); });
  if (parent == GUID_NULL) return NextCommand(random, tree, serial + 1);
  const GUID child = Pick(random, tree.categories.at(parent).subcats, any);
  return {"forget " + (parent == ArkID_Root ? "root" : GuidToString(parent)) + " " +
              GuidToString(child),
          [=](const std::string& answer, Tree& t, std::vector<Tree>& steps) {
            t.Forget(parent, child);
            steps.push_back(t);
            return ok(answer);
          }};
}

TEST_F(CrashTest, KilledAtRandomMomentsTheStoreOpensAsOneCommitPointLeftIt) {
  const char* rounds = getenv("TAMSEL_CRASH_ROUNDS");
  const int roundCount = rounds ? std::max(1, atoi(rounds)) : 3;
  using Clock = std::chrono::steady_clock;
  Tree tree = Tree::Empty();
  int serial = 0;
  for (int round = 0; round < roundCount; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<ChildProcess> server = StartServer();
    ASSERT_TRUE(server->Started());
    std::unique_ptr<ChildProcess> clients[] = {Client("crash one"), Client("crash two")};

    // After every command the journal is looked at: a change means a commit point was taken
    // while the last command ran (or before it, after the look before).
    JournalStamp last = StampOf(JournalPath());
    std::vector<Tree> window{tree};  // the tree at the last look and after each call since
    std::vector<Tree> committed;     // what the last commit point seen may have stored
    Clock::time_point killAt = Clock::time_point::max();
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
    for (int n = 0;; ++n) {
      const JournalStamp now = StampOf(JournalPath());
      if (!(now == last)) {
        last = now;
        committed = window;
        killAt = Clock::now() +
                 std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 1500)(random_));
      }
      window.assign(1, tree);
      if (Clock::now() >= killAt) break;
      ASSERT_LT(Clock::now(), giveUp) << "no commit point was seen\n" << StoreReports();
      // Bursts: a short pause now and then lets the server go idle between them.
      if (n % 25 == 24)
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(random_)));
      Command command = NextCommand(random_, tree, ++serial);
      ChildProcess& client = *clients[n % 2];
      ASSERT_TRUE(client.Send(command.line));
      const std::string answer = client.ReadLine().value_or("no answer");
      ASSERT_TRUE(command.apply(answer, tree, window)) << command.line << " -> " << answer;
    }
    ASSERT_EQ(kill(server->pid(), SIGKILL), 0);
    server->Wait();
    for (auto& client : clients) client.reset();
    // A commit point taken after the last look (the server went idle after the last command)
    // stored the tree as it is now.
    committed.push_back(tree);

    std::vector<std::string> problems;
    const Tree stored = Observe(&problems);
    std::string listed;
    for (const std::string& p : problems) listed += p + "\n";
    EXPECT_TRUE(problems.empty()) << listed;
    bool found = false;
    for (const Tree& candidate : committed) found = found || candidate == stored;
    ASSERT_TRUE(found) << "stored:\n"
                       << stored.Describe() << "at the last commit point:\n"
                       << committed.front().Describe();
    tree = stored;
  }
}

}  // namespace
}  // namespace servertest
