// The GuidList class through IGuidList: positions, moves, deletions, the changed flag and the
// snapshot enumerator.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "store/IdBag/tests/guid_values.h"
#include "store/IdBag/tests/library_fixture.h"

namespace {

using namespace idbagtest;
using namespace tamsel::testing;
using Guids = std::vector<GUID>;

// An enumerator that yields the given GUIDs, or misbehaves as told.
class ScriptedEnum final : public IObjectEnum {
 public:
  // The GUIDs are yielded in the order given, repeats included, which a real set or list would
  // never do; this lets the tests reach the filtering of duplicates in AddFromEnum.
  explicit ScriptedEnum(Guids ids) : ids_(std::move(ids)) {}
  HRESULT hasMoreAnswer = S_OK;  // answered while GUIDs remain
  bool yieldsNothing = false;    // GetNext fails although HasMore says more

  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The tests keep this object on the stack, so the counts are constants and Release never deletes
  // it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetNext(GUID* next) override {
    // A refused call leaves *next unwritten, so a consumer must look at the result before it uses
    // the GUID.
    if (yieldsNothing || at_ >= ids_.size()) return PEL_E_ENDOFENUM;
    *next = ids_[at_++];
    return S_OK;
  }
  HRESULT HasMore() override {
    // Answers S_OK without end, so that only the failing GetNext can stop a consumer's loop.
    if (yieldsNothing) return S_OK;
    return at_ < ids_.size() ? hasMoreAnswer : S_FALSE;
  }
  HRESULT HasObject(GUID) override { return E_NOTIMPL; }
  HRESULT PeekAhead(GUID*) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  Guids ids_;
  size_t at_ = 0;
};

// Runs tables of cases against real GuidList objects made through the library's class object, and
// sees them only through IGuidList.
class GuidListTest : public LibraryTest {
 protected:
  // The GUIDs must differ from each other, since AddTail answers S_FALSE for a repeated one and
  // the check would fail. The caller releases the list.
  IGuidList* NewList(const Guids& ids) {
    IGuidList* list = Create<IGuidList>(CLSID_GuidList);
    EXPECT_NE(list, nullptr);
    for (const GUID& id : ids) EXPECT_EQ(list->AddTail(id), S_OK);
    // Filling the list marked it changed; clearing the flag lets a case see only what its own
    // action does.
    list->SetDirty(0);
    return list;
  }
  // Reads the list by position, so every case also exercises GetLength and GetAt.
  static Guids Contents(IGuidList* list) {
    LONG length = 0;
    EXPECT_EQ(list->GetLength(&length), S_OK);
    Guids ids(static_cast<size_t>(length));
    for (LONG i = 0; i < length; ++i) EXPECT_EQ(list->GetAt(i, &ids[static_cast<size_t>(i)]), S_OK);
    return ids;
  }

  // One action on a fresh list: the GUIDs before, the call, its result, the GUIDs after, and
  // whether the list then counts as changed.
  struct Case {
    const char* what;
    Guids before;
    std::function<HRESULT(IGuidList*)> act;
    HRESULT result;
    Guids after;
    bool dirty;
  };
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Names the case in each failure message, since all cases share the same checks.
      SCOPED_TRACE(c.what);
      IGuidList* list = NewList(c.before);
      EXPECT_EQ(c.act(list), c.result);
      EXPECT_EQ(Contents(list), c.after);
      EXPECT_EQ(list->IsDirty(), c.dirty ? S_OK : S_FALSE);
      list->Release();
    }
  }
};

// Covers each way to add: indices inside, at and beyond both ends, then whole enumerations. A
// refused GUID must leave the changed flag clear, and so must adding a list to itself, where every
// GUID is already held.
TEST_F(GuidListTest, AddingAtPositionsRefusesGuidsAlreadyHeld) {
  Run({
      {"before 0", {A, B}, [](IGuidList* l) { return l->AddBefore(0, X); }, S_OK, {X, A, B}, true},
      {"before 1", {A, B}, [](IGuidList* l) { return l->AddBefore(1, X); }, S_OK, {A, X, B}, true},
      {"at the end",
       {A, B},
       [](IGuidList* l) { return l->AddBefore(2, X); },
       S_OK,
       {A, B, X},
       true},
      {"past the end",
       {A, B},
       [](IGuidList* l) { return l->AddBefore(9, X); },
       S_OK,
       {A, B, X},
       true},
      {"negative", {A, B}, [](IGuidList* l) { return l->AddBefore(-5, X); }, S_OK, {X, A, B}, true},
      {"head", {A, B}, [](IGuidList* l) { return l->AddHead(X); }, S_OK, {X, A, B}, true},
      {"held already", {A, B}, [](IGuidList* l) { return l->AddTail(A); }, S_FALSE, {A, B}, false},
      {"from an enumerator",
       {A, B},
       [](IGuidList* l) {
         // A is held and the second X repeats the first, so only X and Y go in, together and in
         // the enumerator's order, before index 1.
         ScriptedEnum e({X, A, Y, X});
         return l->AddFromEnum(1, &e);
       },
       S_OK,
       {A, X, Y, B},
       true},
      {"from a set",
       {A, B},
       [](IGuidList* l) {
         IIdBag* bag = Create<IIdBag>(CLSID_IdBag);
         // The bag enumerates in GUID order, not in the order of insertion. A is dropped as held,
         // and X, Y arrive at the head in that order.
         for (GUID id : {Y, A, X}) bag->Insert(id);
         HRESULT hr = l->AddSet(-1, bag);
         bag->Release();
         return hr;
       },
       S_OK,
       {X, Y, A, B},
       true},
      {"from itself", {A, B}, [](IGuidList* l) { return l->AddList(0, l); }, S_OK, {A, B}, false},
      {"null sources",
       {A},
       [](IGuidList* l) {
         // A case has room for one result, so the three answers are folded into S_OK or E_FAIL.
         return l->AddList(0, nullptr) == E_INVALIDARG && l->AddSet(0, nullptr) == E_INVALIDARG &&
                        l->AddFromEnum(0, nullptr) == E_INVALIDARG
                    ? S_OK
                    : E_FAIL;
       },
       S_OK,
       {A},
       false},
  });
}

// Covers moves and removals together with their effect on the changed flag. The target index of a
// move counts in the list after the GUID is taken out, so A moved to 2 in A, B, C, D ends up
// behind C. Calls that find nothing to do answer S_OK and leave the flag clear, except Clear,
// which marks even an empty list.
TEST_F(GuidListTest, MovingAndDeleting) {
  Run({
      {"move forward",
       {A, B, C, D},
       [](IGuidList* l) { return l->MoveGuid(A, 2); },
       S_OK,
       {B, C, A, D},
       true},
      {"move to the head",
       {A, B, C, D},
       [](IGuidList* l) { return l->MoveGuid(D, 0); },
       S_OK,
       {D, A, B, C},
       true},
      {"move before itself",
       {A, B, C, D},
       [](IGuidList* l) { return l->MoveGuid(A, 0); },
       S_OK,
       {A, B, C, D},
       false},
      {"move before its follower",
       {A, B, C, D},
       [](IGuidList* l) { return l->MoveGuid(A, 1); },
       S_OK,
       {A, B, C, D},
       false},
      {"move of an absent guid adds it",
       {A, B, C},
       [](IGuidList* l) { return l->MoveGuid(X, 2); },
       S_OK,
       {A, B, X, C},
       true},
      {"move of an absent guid to 0",
       {A, B, C},
       [](IGuidList* l) { return l->MoveGuid(X, 0); },
       S_OK,
       {A, B, C},
       false},
      {"delete past the end",
       {A, B, C},
       [](IGuidList* l) { return l->DeleteAt(3); },
       S_OK,
       {A, B, C},
       false},
      {"delete at a negative index",
       {A, B, C},
       [](IGuidList* l) { return l->DeleteAt(-4); },
       S_OK,
       {B, C},
       true},
      {"delete the tail",
       {A, B, C},
       [](IGuidList* l) { return l->DeleteTail(); },
       S_OK,
       {A, B},
       true},
      {"delete the tail of nothing",
       {},
       [](IGuidList* l) { return l->DeleteTail(); },
       S_OK,
       {},
       false},
      {"delete the head",
       {A, B, C},
       [](IGuidList* l) { return l->DeleteHead(); },
       S_OK,
       {B, C},
       true},
      {"delete an absent guid",
       {A, B},
       [](IGuidList* l) { return l->DeleteGuid(X); },
       S_OK,
       {A, B},
       false},
      {"delete a guid",
       {A, B, C},
       [](IGuidList* l) { return l->DeleteGuid(B); },
       S_OK,
       {A, C},
       true},
      {"delete by enumerator",
       {A, B, C, D},
       [](IGuidList* l) {
         // The order of the enumerator does not matter and the absent X is passed over: D and B
         // go, and A, C keep their order.
         ScriptedEnum e({D, X, B});
         return l->DeleteGuids(&e);
       },
       S_OK,
       {A, C},
       true},
      {"delete by a null enumerator",
       {A},
       [](IGuidList* l) { return l->DeleteGuids(nullptr); },
       S_OK,
       {A},
       false},
      {"reverse", {A, B, C}, [](IGuidList* l) { return l->Reverse(); }, S_OK, {C, B, A}, false},
      {"clear of nothing", {}, [](IGuidList* l) { return l->Clear(); }, S_OK, {}, true},
  });
}

TEST_F(GuidListTest, PositionsMembershipAndTheChangedFlag) {
  IGuidList* list = NewList({A, B, C});
  // Starts as X so that the check after the two failing GetAt calls can tell that neither wrote to
  // it.
  GUID id = X;
  EXPECT_EQ(list->GetAt(3, &id), PEL_E_ENDOFENUM);
  EXPECT_EQ(list->GetAt(-1, &id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, X);
  EXPECT_EQ(list->GetAt(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(list->GetLength(nullptr), E_INVALIDARG);
  // Starts at a value that IndexOf gives in neither call below, so both 2 and -1 must have been
  // written by it.
  LONG at = 7;
  EXPECT_EQ(list->IndexOf(C, &at), S_OK);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(list->IndexOf(X, &at), S_FALSE);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(list->IndexOf(A, nullptr), E_INVALIDARG);
  EXPECT_EQ(list->InSet(B), S_OK);
  EXPECT_EQ(list->InSet(X), S_FALSE);
  EXPECT_EQ(list->IsEmpty(), S_FALSE);

  EXPECT_EQ(list->SetDirty(1), S_OK);
  EXPECT_EQ(list->IsDirty(), S_OK);
  // The flag is set at this point, so the S_FALSE that follows shows that 2 clears it and does not
  // merely leave it alone.
  EXPECT_EQ(list->SetDirty(2), S_OK);
  EXPECT_EQ(list->IsDirty(), S_FALSE);
  list->Release();
}

TEST_F(GuidListTest, EnumeratorIsASnapshotOfTheList) {
  IGuidList* list = NewList({A, B});
  IObjectEnum* e = nullptr;
  EXPECT_EQ(list->ListGuids(nullptr), E_INVALIDARG);
  ASSERT_EQ(list->ListGuids(&e), S_OK);
  // Comes after the enumerator was made, so X must be missing from its copy although the list now
  // holds it.
  list->AddTail(X);
  EXPECT_EQ(e->HasObject(X), S_FALSE);
  GUID id{};
  // Peeking must not use A up: the GetNext below still yields it, and the drain then finds only B.
  EXPECT_EQ(e->PeekAhead(&id), S_OK);
  EXPECT_EQ(id, A);
  EXPECT_EQ(e->GetNext(&id), S_OK);
  EXPECT_EQ(e->HasObject(A), S_OK) << "the whole copy, not only what remains";
  list->Release();  // the enumerator keeps the list
  EXPECT_EQ(Drain(e), (Guids{B}));
  // Set to a GUID that the enumerator never held, to show that the two calls at the end leave the
  // output alone.
  id = Y;
  EXPECT_EQ(e->GetNext(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(e->PeekAhead(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, Y);
  e->Release();
}

// A consumer ends on any HasMore answer but S_OK, and when GetNext yields nothing although
// HasMore said more: an enumerator without a collection never makes it loop.
TEST_F(GuidListTest, EnumeratorsThatCannotDeliverEndTheLoop) {
  IGuidList* list = NewList({A});
  ScriptedEnum noCollection({X});
  // An error code instead of S_FALSE: a loop that waited for S_FALSE alone would go on and take X.
  noCollection.hasMoreAnswer = PEL_E_NOTOPEN;
  ScriptedEnum sayingMoreForever({X});
  sayingMoreForever.yieldsNothing = true;
  // Neither enumerator moves on, so the same object can serve both calls. The list must stay as A:
  // nothing is added, and nothing is deleted.
  for (ScriptedEnum* e : {&noCollection, &sayingMoreForever}) {
    EXPECT_EQ(list->AddFromEnum(0, e), S_OK);
    EXPECT_EQ(list->DeleteGuids(e), S_OK);
  }
  EXPECT_EQ(Contents(list), (Guids{A}));
  list->Release();
}

// Loading a list by appending: membership is tested in constant time.
TEST_F(GuidListTest, ALongListLoadsInOrderWithoutDuplicates) {
  IGuidList* list = NewList({});
  // The second 50000 calls repeat the GUIDs of the first and are all refused, so exactly half of
  // the 100000 remain. A linear search on each call would make this loop quadratic.
  for (uint32_t i = 0; i < 100000; ++i) list->AddTail(G(i % 50000));
  LONG length = 0;
  list->GetLength(&length);
  EXPECT_EQ(length, 50000);
  GUID last{};
  // The last position holds the last GUID of the first round, so the repeats neither moved nor
  // replaced anything there.
  EXPECT_EQ(list->GetAt(49999, &last), S_OK);
  EXPECT_EQ(last, G(49999));
  list->Release();
}

}  // namespace
