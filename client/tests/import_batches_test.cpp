// The import of many files and pages in batches that the server makes (IObjectMaking) and adds
// (ICategoryMembers), against a server object in this process with the stand-in envelopes: the
// same objects, names, memberships and events as made and added one by one; an abort of a big
// import keeps what was made; and an answer damaged in transit is refused whole, its run made one
// by one, which finds what the server made.
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/tests/event_sink.h"
#include "client/DataHandling/DataImport.h"
#include "client/FileObjectFace.h"
#include "client/StockWeb.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/window_api.h"

namespace {

using tamsel::testing::RunUntil;

// The server's making, its calls counted, and when told each answer cut short on its way back.
class WatchedMaker final : public IObjectMaking {
 public:
  WatchedMaker(Face<IObjectMaking> real, bool damage) : real_(std::move(real)), damage_(damage) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_OF(IObjectMaking) ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT MakeObjects(const char* request, char** record) override {
    ++calls;
    const HRESULT hr = real_->MakeObjects(request, record);
    if (damage_ && SUCCEEDED(hr) && *record && **record)
      (*record)[std::strlen(*record) - 1] = '\0';
    return hr;
  }
  int calls = 0;

 private:
  Face<IObjectMaking> real_;
  bool damage_;
  ULONG refs_ = 0;
};

// An import whose calls to the server's making are watched (and damaged when told).
class WatchedImport final : public DataImport {
 public:
  explicit WatchedImport(bool damage = false) : damage_(damage) {}
  WatchedMaker* maker = nullptr;  // kept by made_

 protected:
  Face<IObjectMaking> ObjectMakingServer() override {
    if (!made_.p) {
      Face<IObjectMaking> real = DataImport::ObjectMakingServer();
      if (!real.p) return real;
      maker = new WatchedMaker(real, damage_);
      made_ = Face<IObjectMaking>(maker);
    }
    return made_;
  }

 private:
  bool damage_;
  Face<IObjectMaking> made_;
};

class ImportBatchesTest : public clienttest::UiServerTest {
 protected:
  void SetUp() override {
    UiServerTest::SetUp();
    ASSERT_TRUE(CreateDirectories(home() + "/drops"));
  }

  // A folder of files: plain files in it and in a sub-folder, pages, a text file, an Internet
  // shortcut (made one by one in any case) and a link to one of its files (taken once).
  std::string MakeFolder(const std::string& name, int plainFiles) {
    const std::string folder = home() + "/drops/" + name;
    EXPECT_TRUE(CreateDirectories(folder + "/sub"));
    for (int i = 0; i < plainFiles; ++i)
      EXPECT_TRUE(WriteFileAtomically(folder + (i % 3 ? "/f" : "/sub/f") + std::to_string(i) +
                                          ".dat",
                                      "file " + std::to_string(i)));
    EXPECT_TRUE(WriteFileAtomically(folder + "/page.htm", "<title>A Page</title><p>x</p>"));
    EXPECT_TRUE(WriteFileAtomically(folder + "/sub/untitled.html", "<p>Some words here</p>"));
    EXPECT_TRUE(WriteFileAtomically(folder + "/notes.txt", "notes of the day"));
    EXPECT_TRUE(WriteFileAtomically(folder + "/site.url",
                                    "[InternetShortcut]\r\nURL=http://h/" + name + "\r\n"));
    EXPECT_EQ(symlink((folder + "/f1.dat").c_str(), (folder + "/link to f1").c_str()), 0);
    return folder;
  }
  // One import of the folder, with its sub-folders.
  HRESULT Drop(DataImport& import, const std::string& folder) {
    import.Reset();
    import.showProgress = false;
    import.folderOptions.ask = false;
    import.folderOptions.mode = DataImport::kWithSubfolders;
    Face<IDataObject> data;
    data.p = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes({folder})}});
    return import.MakeObjects(data.p);
  }
  // An object as the test sees it: its name and what it wraps, the folder's name left out.
  std::string Described(const GUID& id, const std::string& folder) {
    std::string wraps = FileObjectFace(id).GetPath();
    if (wraps.empty()) {
      StockWeb web(id);
      wraps = web.BindToEnvelope() ? "web " + web.GetSourceUrl() : "<nothing>";
    }
    const std::string name = folder.substr(folder.rfind('/') + 1);
    for (size_t at; (at = wraps.find(name)) != std::string::npos;)
      wraps.replace(at, name.size(), "<folder>");
    return NameOfObject(id) + " = " + wraps;
  }
  std::vector<std::string> DescribedAll(const std::vector<GUID>& ids, const std::string& folder) {
    std::vector<std::string> all;
    for (const GUID& id : ids) all.push_back(Described(id, folder));
    return all;
  }
  // The categories that hold the object, in its list's order.
  static std::vector<GUID> ObjectParents(const GUID& id) {
    std::vector<GUID> parents;
    ObjectFace object(id);
    ObjectEnumFace listed = object.ListParents();
    guid parent(GUID_NULL);
    while (!listed.IsEmpty() && listed.GetNext(parent)) parents.push_back(parent);
    return parents;
  }
  static std::vector<GUID> EntryIds(const DataImport& import) {
    std::vector<GUID> ids;
    for (const DataEntry& entry : import.Entries()) ids.push_back(entry.id);
    return ids;
  }
};

TEST_F(ImportBatchesTest, BatchesGiveTheObjectsNamesMembershipsAndEventsOfOneByOne) {
  eventtest::SinkApartment sink;
  Face<ICategory> root = Root();
  std::vector<std::pair<Face<IConnectionPoint>, DWORD>> advised;
  for (const IID& iid : {IID_OF(ICategoryObjectEvents), IID_OF(IObjectPropEvents)}) {
    Face<IConnectionPointContainer> points;
    ASSERT_EQ(root->QueryInterface(IID_OF(IConnectionPointContainer),
                                   reinterpret_cast<void**>(&points.p)),
              S_OK);
    Face<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(iid, &point.p), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Proxy(), &cookie), S_OK);
    advised.emplace_back(std::move(point), cookie);
  }
  struct Run {
    std::string folder;
    GUID target;
    std::vector<GUID> entries;
    std::vector<std::string> events;
  };
  std::vector<Run> runs;
  for (bool batches : {false, true}) {
    Run run;
    run.folder = MakeFolder(batches ? "batched" : "oneByOne", 20);
    run.target = NewCategory(batches ? "Batched" : "One by one");
    const size_t heardBefore = sink.Sink().Count();
    WatchedImport import;
    import.makeInBatches = batches;
    ASSERT_EQ(Drop(import, run.folder), S_OK);
    // Batched: the plain files and pages in runs of 1, 2, 4, 8 ... between the others.
    if (batches) {
      ASSERT_NE(import.maker, nullptr);
      EXPECT_GE(import.maker->calls, 4);
      EXPECT_LE(import.maker->calls, 10);
    } else {
      EXPECT_EQ(import.maker, nullptr);
    }
    Face<ICategory> target = Get(run.target);
    ASSERT_EQ(import.AddImportedTo(target.p, true), S_OK);
    run.entries = EntryIds(import);
    EXPECT_EQ(import.AddedCount(), run.entries.size());
    // Every change has been heard once the last ones, the entries added to the target, have.
    auto targetAdds = [&] {
      const std::vector<eventtest::Heard> log = sink.Sink().Log();
      return std::count_if(log.begin() + static_cast<std::ptrdiff_t>(heardBefore), log.end(),
                           [&](const eventtest::Heard& h) {
                             return h.what == "objadd" && h.about == run.target;
                           });
    };
    ASSERT_TRUE(RunUntil([&] { return targetAdds() == std::ptrdiff_t(run.entries.size()); }));
    // The events, with each id as the test knows it: an entry by its place, a category by role.
    std::map<GUID, std::string, GuidLess> roles = {
        {run.target, "target"}, {ArkID_Root, "root"}, {GUID_NULL, "-"}};
    for (size_t i = 0; i < run.entries.size(); ++i)
      roles.emplace(run.entries[i], "entry " + std::to_string(i));
    auto role = [&](const GUID& id) {
      auto found = roles.find(id);
      return found == roles.end() ? GuidToString(id) : found->second;
    };
    const std::vector<eventtest::Heard> log = sink.Sink().Log();
    for (size_t i = heardBefore; i < log.size(); ++i)
      run.events.push_back(log[i].what + " " + role(log[i].about) + " " + role(log[i].id));
    runs.push_back(std::move(run));
  }
  const Run& one = runs[0];
  const Run& batched = runs[1];
  ASSERT_EQ(one.entries.size(), 24u);  // the link names a file taken already
  EXPECT_EQ(DescribedAll(batched.entries, batched.folder), DescribedAll(one.entries, one.folder));
  EXPECT_EQ(Objects(Get(batched.target)), batched.entries);
  EXPECT_EQ(Objects(Get(one.target)), one.entries);
  for (size_t i = 0; i < one.entries.size(); ++i) {
    std::vector<GUID> oneParents = ObjectParents(one.entries[i]);
    std::vector<GUID> batchedParents = ObjectParents(batched.entries[i]);
    std::replace(oneParents.begin(), oneParents.end(), one.target, batched.target);
    EXPECT_EQ(batchedParents, oneParents) << i;
  }
  EXPECT_EQ(batched.events, one.events);
  EXPECT_GT(batched.events.size(), 2 * one.entries.size());
  for (auto& [point, cookie] : advised) point->Unadvise(cookie);
}

TEST_F(ImportBatchesTest, AnAbortOfABigImportKeepsWhatWasMadeAndTheNextImportMakesTheRest) {
  const std::string folder = home() + "/drops/big";
  ASSERT_TRUE(CreateDirectories(folder));
  std::vector<std::string> paths;
  for (int i = 0; i < 600; ++i) {
    paths.push_back(folder + "/file" + std::to_string(1000 + i) + ".bin");
    ASSERT_TRUE(WriteFileAtomically(paths.back(), "x"));
  }
  DataImport import;
  import.folderOptions.ask = false;
  import.ShowProgress();
  ASSERT_TRUE(import.Dialog().HasWindow());
  auto* timer = new QTimer();
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [&] {
    if (import.Entries().size() < 100) return;
    SendMessage(import.Dialog().Handle(), WM_COMMAND,
                MAKEWPARAM(ImportDialog::kAbortId, BN_CLICKED), 0);
    timer->deleteLater();
  });
  timer->start();
  Face<IDataObject> data;
  data.p = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes({folder})}});
  ASSERT_EQ(import.MakeObjects(data.p), S_OK);
  const std::vector<GUID> made = EntryIds(import);
  ASSERT_GE(made.size(), 100u);
  ASSERT_LT(made.size(), 600u);
  // Each entry is the named object of its file, in order; no other file has an object.
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::vector<GUID> found = IdsOf(ArkID_UNCToObjMap, paths[i]);
    if (i < made.size()) {
      ASSERT_EQ(found, std::vector<GUID>{made[i]}) << paths[i];
      EXPECT_EQ(NameOfObject(made[i]), "file" + std::to_string(1000 + i) + ".bin");
    } else {
      EXPECT_TRUE(found.empty()) << paths[i];
    }
  }
  // What was made is added; the next import finds it and makes the rest.
  Face<ICategory> target = Get(NewCategory("Target"));
  ASSERT_EQ(import.AddImportedTo(target.p, true), S_OK);
  EXPECT_EQ(Objects(target), made);
  import.CloseProgress();
  ASSERT_EQ(Drop(import, folder), S_OK);
  const std::vector<GUID> all = EntryIds(import);
  ASSERT_EQ(all.size(), 600u);
  EXPECT_TRUE(std::equal(made.begin(), made.end(), all.begin()));
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(IdsOf(ArkID_UNCToObjMap, paths[i]), std::vector<GUID>{all[i]}) << paths[i];
}

TEST_F(ImportBatchesTest, AnAnswerDamagedInTransitIsRefusedWholeAndItsRunMadeOneByOne) {
  const std::string folder = MakeFolder("damaged", 12);
  WatchedImport import(true);
  ExpectReport("The objects the server made do not parse");
  ASSERT_EQ(Drop(import, folder), S_OK);
  ASSERT_NE(import.maker, nullptr);
  EXPECT_GT(import.maker->calls, 1);
  const std::vector<GUID> entries = EntryIds(import);
  ASSERT_EQ(entries.size(), 16u);
  // Made once each: the server's objects were found again, not made twice.
  std::vector<GUID> sorted = entries;
  std::sort(sorted.begin(), sorted.end(), GuidLess());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  DataImport again;
  ASSERT_EQ(Drop(again, folder), S_OK);
  EXPECT_EQ(EntryIds(again), entries);
  // Named as one by one.
  const std::string mirror = MakeFolder("mirror", 12);
  DataImport oneByOne;
  oneByOne.makeInBatches = false;
  ASSERT_EQ(Drop(oneByOne, mirror), S_OK);
  EXPECT_EQ(DescribedAll(entries, folder), DescribedAll(EntryIds(oneByOne), mirror));
}

}  // namespace
