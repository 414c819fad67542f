// The stock envelope categories and the file envelope against the real server object in this
// process, over a database populated by the store libraries, CoreKinds, NameIndex and Envelopes:
// objects placed in "File Envelope" keep their paths through commits, reverts and a new server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "curator/tests/curator_fixture.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/PelItem.h"
#include "store/testing/aggregating_outer.h"

namespace curatortest {
namespace {

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A file envelope aggregated into an object of the test's own that hands every other interface
// to a PelItem of the stored object: the test holds the envelope's own IPelPersist, which an
// item's QueryInterface would not give (several of its handlers answer it).
struct HeldEnvelope {
  explicit HeldEnvelope(IPelItem* item) : outer(new storetest::AggregatingOuter(item)) {
    EXPECT_EQ(outer->Aggregate(CLSID_FileEnvelope), S_OK);
    // The interface's reference goes to the outer object; it is given back at once, or the
    // outer object would hold itself.
    EXPECT_EQ(outer->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)), S_OK);
    if (persist) persist->Release();
  }
  ~HeldEnvelope() { outer->Release(); }

  storetest::AggregatingOuter* outer;
  IPelPersist* persist = nullptr;  // the envelope's own, while the outer object lives
};

class FileEnvelopeTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, ENVELOPES_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(path), "DllRegisterServer"), S_OK) << path;
  }

  static std::vector<std::string> Libraries() {
    std::vector<std::string> libraries = ComponentLibraries();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, ENVELOPES_LIBRARY_PATH})
      libraries.push_back(Canonical(path));
    return libraries;
  }
  tamsel::testing::PopulationReport PopulateAll() {
    return tamsel::testing::PopulateDatabase(Libraries());
  }

  template <class I>
  static Face<I> Query(IUnknown* from) {
    Face<I> into;
    if (FAILED(from->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&into.p))))
      into.p = nullptr;
    return into;
  }
  static std::string PathOf(IFileEnvelope* envelope) {
    char* path = nullptr;
    EXPECT_EQ(envelope->GetPath(&path), S_OK);
    std::string text = path ? path : "<null>";
    CoTaskMemFree(path);
    return text;
  }
  static std::string StoredPath(const GUID& id) {
    Face<IPelItem> item = Opened(id);
    Face<IFileEnvelope> envelope = Query<IFileEnvelope>(item);
    return envelope.IsEmpty() ? "<none>" : PathOf(envelope);
  }
};

TEST_F(FileEnvelopeTest, PopulationMakesTheSixStockCategoriesWithTheirHandlers) {
  tamsel::testing::PopulationReport report = PopulateAll();
  ASSERT_TRUE(report.ok) << ::testing::PrintToString(report.log);
  struct Expected {
    GUID id;
    const char* name;
    GUID parent;
    std::vector<GUID> handlers;
  };
  const Expected expected[] = {
      {ArkID_FileEnvelope, "File Envelope", ArkID_Root, {CLSID_FileEnvelope}},
      {ArkID_URLEnvelope, "URL Envelope", ArkID_FileEnvelope, {}},
      {ArkID_ImageEnvelope, "Image Envelope", ArkID_FileEnvelope, {}},
      {ArkID_WebEnvelope, "Web Envelope", ArkID_Root, {CLSID_WebEnvelope}},
      {ArkID_WebClipping, "Web Clipping", ArkID_WebEnvelope, {}},
      {ArkID_WebsWrapped, "Wrapped Folders/Webs", ArkID_Root, {CLSID_StringToGuidMap}},
  };
  for (const Expected& e : expected) {
    Face<ICategory> category = Get(e.id);
    ASSERT_FALSE(category.IsEmpty()) << e.name;
    EXPECT_EQ(NameOf(category), e.name);
    EXPECT_THAT(Parents(category), ElementsAre(e.parent)) << e.name;
    EXPECT_EQ(Handlers(category), e.handlers) << e.name;
  }
  // Again on a populated database: the same six, nothing added.
  EXPECT_EQ(CallEntryPoint<LONG>(Canonical(ENVELOPES_LIBRARY_PATH), "PellinRegister", -1), S_OK);
  EXPECT_THAT(Handlers(Get(ArkID_FileEnvelope)), ElementsAre(CLSID_FileEnvelope));
  EXPECT_EQ(Subcats(Get(ArkID_FileEnvelope)).size(), 2u);
}

// A category that cannot be made takes no handler, is reported and fails the population, but
// the categories after it still take theirs.
TEST_F(FileEnvelopeTest, AMissingStockCategoryDoesNotSkipTheOtherHandlers) {
  // An object that is no category holds the id of "Web Envelope".
  Face<IPropertySet> squatter;
  ASSERT_EQ(curator_->PersistenceManager()->CreateObject(nullptr, ArkID_WebEnvelope, &squatter.p),
            S_OK);
  squatter.Release();
  ExpectReport("Failed \"iWebEnvelope\".");
  ExpectReport("Failed \"iWebClipping\".");
  // Making "Web Envelope" fails; "Web Clipping" then finds no parent.
  ExpectReport("An undescribed exception was caught creating a subcat.");
  ExpectReport("returned 0x8000ffff");
  ExpectReport("returned 0x80070057");
  ExpectReport("Populating with \"" + Canonical(ENVELOPES_LIBRARY_PATH) + "\" failed with");

  tamsel::testing::PopulationReport report = PopulateAll();
  EXPECT_FALSE(report.ok);
  EXPECT_TRUE(Get(ArkID_WebEnvelope).IsEmpty());
  EXPECT_TRUE(Get(ArkID_WebClipping).IsEmpty());
  EXPECT_THAT(Handlers(Get(ArkID_WebsWrapped)), ElementsAre(CLSID_StringToGuidMap));
  EXPECT_THAT(Handlers(Get(ArkID_FileEnvelope)), ElementsAre(CLSID_FileEnvelope));
  EXPECT_EQ(CountLogged("Failed \"iWebEnvelope\"."), 1);
}

TEST_F(FileEnvelopeTest, APathSurvivesCommitRevertAndANewServer) {
  ASSERT_TRUE(PopulateAll().ok);
  GUID id = GUID_NULL;
  {
    Face<IPelItem> item = NewObjectIn(ArkID_FileEnvelope);
    id = IdOf(item);
    Face<IFileEnvelope> envelope = Query<IFileEnvelope>(item);
    ASSERT_FALSE(envelope.IsEmpty());
    // An object without a stored path has an empty one.
    EXPECT_EQ(PathOf(envelope), "");
    EXPECT_EQ(envelope->SetPath("/home/u/Reports/2024.pdf"), S_OK);
    EXPECT_EQ(item->Commit(), S_OK);
  }
  EXPECT_EQ(StoredPath(id), "/home/u/Reports/2024.pdf");
  {
    // The handler bound through its own IPelPersist, as an object binds it.
    HeldEnvelope held(Opened(id));
    ASSERT_NE(held.persist, nullptr);
    Face<IPropertySet> set;
    ASSERT_EQ(Opened(id)->GetPropertySet(&set.p), S_OK);
    ASSERT_EQ(held.persist->SetObject(set, id), S_OK);
    Face<IFileEnvelope> envelope = Query<IFileEnvelope>(held.outer);
    EXPECT_EQ(PathOf(envelope), "/home/u/Reports/2024.pdf");
    // A change that is reverted is gone; the stored path is read again.
    EXPECT_EQ(envelope->SetPath("/elsewhere"), S_OK);
    EXPECT_EQ(held.persist->Revert(), S_OK);
    EXPECT_EQ(PathOf(envelope), "/home/u/Reports/2024.pdf");
    // A change never committed is lost with the handler.
    EXPECT_EQ(envelope->SetPath("/lost"), S_OK);
  }
  EXPECT_EQ(StoredPath(id), "/home/u/Reports/2024.pdf");
  Reopen();
  EXPECT_EQ(StoredPath(id), "/home/u/Reports/2024.pdf");
  // Below "File Envelope" too.
  Face<IPelItem> url = NewObjectIn(ArkID_URLEnvelope);
  EXPECT_FALSE(Query<IFileEnvelope>(url).IsEmpty());
}

TEST_F(FileEnvelopeTest, SetPathComparesPathsByteExact) {
  ASSERT_TRUE(PopulateAll().ok);
  Face<IPelItem> item = NewObjectIn(ArkID_FileEnvelope);
  Face<IFileEnvelope> envelope = Query<IFileEnvelope>(item);
  ASSERT_EQ(envelope->SetPath("/data/Photo.JPG"), S_OK);
  ASSERT_EQ(item->Commit(), S_OK);
  // Another letter case names another file: it is a change that is written.
  ASSERT_EQ(envelope->SetPath("/data/photo.jpg"), S_OK);
  ASSERT_EQ(item->Commit(), S_OK);
  EXPECT_EQ(StoredPath(IdOf(item)), "/data/photo.jpg");
  // The same path is no change: nothing is left to write.
  ASSERT_EQ(envelope->SetPath("/data/photo.jpg"), S_OK);
  EXPECT_EQ(item->Commit(), S_OK);
}

TEST_F(FileEnvelopeTest, BindingFollowsTheObject) {
  ASSERT_TRUE(PopulateAll().ok);
  Face<IPelItem> first = NewObjectIn(ArkID_FileEnvelope);
  Face<IPelItem> second = NewObjectIn(ArkID_FileEnvelope);
  {
    Face<IFileEnvelope> envelope = Query<IFileEnvelope>(second);
    envelope->SetPath("/second");
    second->Commit();
  }
  HeldEnvelope held(first);
  IPelPersist* persist = held.persist;
  ASSERT_NE(persist, nullptr);
  Face<IFileEnvelope> envelope = Query<IFileEnvelope>(held.outer);
  Face<IPropertySet> firstSet, secondSet;
  ASSERT_EQ(first->GetPropertySet(&firstSet.p), S_OK);
  ASSERT_EQ(second->GetPropertySet(&secondSet.p), S_OK);

  EXPECT_EQ(persist->SetObject(firstSet, IdOf(first)), S_OK);
  envelope->SetPath("/first");
  // Bound again to the same object: no reload, the change stays.
  EXPECT_EQ(persist->SetObject(firstSet, IdOf(first)), S_OK);
  EXPECT_EQ(PathOf(envelope), "/first");
  // Bound to another object: the first object's change is written first.
  EXPECT_EQ(StoredPath(IdOf(first)), "");
  EXPECT_EQ(persist->SetObject(secondSet, IdOf(second)), S_OK);
  EXPECT_EQ(StoredPath(IdOf(first)), "/first");
  // A plain object outside the envelope categories has no envelope.
  Face<ICategory> plain = NewSubcat(Root(), "plain");
  EXPECT_TRUE(Query<IFileEnvelope>(NewObjectIn(IdOf(plain))).IsEmpty());
}

}  // namespace
}  // namespace curatortest
