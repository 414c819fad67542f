// The access-rights handler against the stored record: versions, conversion, failing closed on a
// record it cannot trust, writing and reporting changes.
#include <string>

#include "store/CoreKinds/tests/indexed_server.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/interfaces/ResourceHandlers.h"

namespace {

using namespace corekindstest;

constexpr GUID kOwner = MakeGuid("{1C0BCB20-CA01-11D4-B3AF-0020781C2204}");
// The object id under which the reflector must see the changes.
constexpr GUID kItem = Bound<ISuggestedAccess>::kObjectID;

// 4 bytes of version, 16 of owner and 4 of rights make a 24-byte record, the form the handler is
// expected to write for version 2.
Bytes RecordBytes(uint32_t version, const GUID& owner, uint32_t rights) {
  return Concat({LongBytes(version), GuidBytes(owner), LongBytes(rights)});
}

struct Rights {
  HRESULT has;
  GUID owner;
  LONG rights;
};
Rights RightsOf(ISuggestedAccess* access) {
  // Filled beforehand with values that an absent record must not give, so a handler that leaves
  // the record untouched is noticed: no test expects rights of -1.
  SuggestedRights record{kOwner, -1};
  HRESULT hr = access->GetSuggestedRights(&record);
  return {hr, record.ownerID, record.rights};
}

using AccessRightsTest = IndexedHandlerTest;

// Follows one record through its life: absent, set, removed, then cloned. Absent means S_FALSE
// together with a default of no owner and rights 0x77, so the result code and not the rights tells
// whether a record exists.
TEST_F(AccessRightsTest, SetRightsAreWrittenAtOnceAsVersionTwoAndReported) {
  IndexedServer server;
  FakePropertySet set;
  Bound<ISuggestedAccess> access(CLSID_AccessRights, &set);
  Rights none = RightsOf(access.handler);
  EXPECT_EQ(none.has, S_FALSE);
  EXPECT_EQ(none.owner, GUID_NULL);
  EXPECT_EQ(none.rights, 0x77);
  // With nothing set, a commit must not create the property; otherwise the default would turn into
  // a stored record.
  EXPECT_EQ(access.persist->Commit(), S_OK);
  EXPECT_FALSE(set.Has(PropID_AccessRights));

  EXPECT_EQ(access->SetSuggestedRights(SuggestedRights{kOwner, 0x76}), S_OK);
  // Looked at before any further Commit, which shows that the setter itself wrote the record.
  EXPECT_EQ(set.Get(PropID_AccessRights), RecordBytes(2, kOwner, 0x76));
  EXPECT_EQ(access->HasRights(), S_OK);
  ASSERT_EQ(server.reflector.changes.size(), 1u);
  EXPECT_EQ(server.reflector.changes[0], std::make_pair(kItem, PropID_AccessRights));

  // RevertToNone deletes the record; the one in memory stays readable.
  EXPECT_EQ(access->RevertToNone(), S_OK);
  EXPECT_FALSE(set.Has(PropID_AccessRights));
  Rights after = RightsOf(access.handler);
  EXPECT_EQ(after.has, S_FALSE);
  EXPECT_EQ(after.owner, kOwner);
  EXPECT_EQ(after.rights, 0x76);

  // Cloning from an object without rights gives the default record, as rights.
  FakePropertySet otherSet;
  Bound<ISuggestedAccess> other(CLSID_AccessRights, &otherSet);
  EXPECT_EQ(access->Clone(other.handler), S_OK);
  EXPECT_EQ(set.Get(PropID_AccessRights), RecordBytes(2, GUID_NULL, 0x77));
  EXPECT_EQ(access->Clone(nullptr), E_INVALIDARG);
  EXPECT_EQ(access->GetSuggestedRights(nullptr), E_INVALIDARG);
}

TEST_F(AccessRightsTest, VersionOneRecordIsConvertedAndRewrittenAtCommit) {
  IndexedServer server;
  FakePropertySet set;
  // Here eight bytes follow the owner where version 2 has one 32-bit value, so the record is 28
  // bytes long. This pattern must come out as 0x65.
  const Bytes v1 = Concat({LongBytes(1), GuidBytes(kOwner), Bytes{1, 0, 1, 0, 1, 0, 0, 0}});
  set.Put(PropID_AccessRights, v1);
  Bound<ISuggestedAccess> access(CLSID_AccessRights, &set);
  Rights read = RightsOf(access.handler);
  EXPECT_EQ(read.has, S_OK);
  EXPECT_EQ(read.owner, kOwner);
  EXPECT_EQ(read.rights, 0x65);
  EXPECT_EQ(set.Get(PropID_AccessRights), v1);  // nothing written on reading
  EXPECT_EQ(access.persist->Commit(), S_OK);
  const Bytes written = set.Get(PropID_AccessRights);
  // Only the first 24 bytes are compared, because the stored property was longer than the new
  // record; the test says nothing about the rest.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 24), RecordBytes(2, kOwner, 0x65));
  // The conversion counts as a change, reported once when the commit writes it.
  EXPECT_EQ(server.reflector.changes.size(), 1u);
}

// A record the handler cannot trust gives rights without any rights bit, and stays as stored.
TEST_F(AccessRightsTest, UnknownOrShortRecordFailsClosed) {
  // Carries rights 0x77, so any bits that leak out of a refused record show up against the
  // expected 0.
  const Bytes whole = RecordBytes(2, kOwner, 0x77);
  const std::pair<const char*, Bytes> cases[] = {
      {"version 3", RecordBytes(3, kOwner, 0x77)},
      {"version 0", RecordBytes(0, kOwner, 0x77)},
      {"short version 2", Bytes(whole.begin(), whole.begin() + 22)},
      {"short version 1", Concat({LongBytes(1), GuidBytes(kOwner), Bytes{1, 1, 1}})},
      {"short version", Bytes{2, 0}},
      {"empty", Bytes{}},
  };
  // Each case reads, commits, reverts and reads again. Neither step may rewrite the bytes or bring
  // back the default 0x77.
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    FakePropertySet set;
    set.Put(PropID_AccessRights, bytes);
    Bound<ISuggestedAccess> access(CLSID_AccessRights, &set);
    Rights read = RightsOf(access.handler);
    // A property that exists counts as rights even when it is empty or unreadable. S_FALSE would
    // mean no record, which comes with the far wider default 0x77.
    EXPECT_EQ(read.has, S_OK);
    // The owner is refused too, even where its 16 bytes are whole, as in the 22-byte record that
    // lacks only the last two bytes of the rights.
    EXPECT_EQ(read.owner, GUID_NULL);
    EXPECT_EQ(read.rights, 0);
    EXPECT_EQ(access.persist->Commit(), S_OK);
    EXPECT_EQ(access.persist->Revert(), S_OK);
    EXPECT_EQ(RightsOf(access.handler).rights, 0);
    EXPECT_EQ(set.Get(PropID_AccessRights), bytes);
  }
}

TEST_F(AccessRightsTest, FailedWriteIsAnsweredAndKeptForTheNextCommit) {
  IndexedServer server;
  OuterObject unboundOuter(CLSID_AccessRights);
  ISuggestedAccess* unbound = unboundOuter.Get<ISuggestedAccess>();
  ASSERT_NE(unbound, nullptr);
  // Without a bound property set there is nowhere to write, and the setter must say so.
  EXPECT_EQ(unbound->SetSuggestedRights(SuggestedRights{kOwner, 0x10}), HResult(0x8000800A));

  FakePropertySet set;
  Bound<ISuggestedAccess> access(CLSID_AccessRights, &set);
  set.failWrites = true;
  EXPECT_EQ(access->SetSuggestedRights(SuggestedRights{kOwner, 0x20}), STG_E_MEDIUMFULL);
  // The commit tries the write again and hands on the store's error, so the record is still
  // pending after two failures.
  EXPECT_EQ(access.persist->Commit(), STG_E_MEDIUMFULL);
  // A change may be reported only once it is stored.
  EXPECT_TRUE(server.reflector.changes.empty());
  set.failWrites = false;
  // No second SetSuggestedRights: the value 0x20 has to come from the handler's memory. Three
  // attempts at writing end in one report.
  EXPECT_EQ(access.persist->Commit(), S_OK);
  EXPECT_EQ(set.Get(PropID_AccessRights), RecordBytes(2, kOwner, 0x20));
  EXPECT_EQ(server.reflector.changes.size(), 1u);
}

}  // namespace
