// The index through IStringToGuidMap: registration, mapping in both directions, the enumerators
// while the index changes, aggregation and unloading.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/module.h"
#include "store/NameIndex/tests/name_index_fixture.h"
#include "store/interfaces/PellinRegister.h"
#include "store/testing/aggregating_outer.h"

namespace {

using namespace nameindextest;
using namespace tamsel::testing;
using Outer = storetest::AggregatingOuter;

// These tests drive the string-to-GUID index through its COM interface and compare what it gives
// back in both directions, by name and by object. The mapping rules are tested in one table, where
// each case changes a new index and compares its whole content as text. Later tests hold
// enumerators while the index is changed or released, because the kinds differ: an ID enumerator
// follows the live set of its name, a name enumerator keeps the list as it was, and an entry
// enumerator passes over what was unmapped. The first and last tests cover registration and
// unloading.
TEST_F(NameIndexTest, RegistersItsClassAndAnswersItsPopulationPhase) {
  const std::string key = ClassKey(CLSID_StringToGuidMap);
  EXPECT_EQ(ReadText(key, nullptr), "Pellin.StringToGuidMap");
  EXPECT_EQ(ReadText(key + "\\ProgID", nullptr), "Pellin.StringToGuidMapper");
  EXPECT_EQ(ReadText(key + "\\InProcServer32", nullptr), LibraryPath());
  EXPECT_EQ(ReadText(key + "\\InProcServer32", "ThreadingModel"), "Apartment");
  EXPECT_FALSE(KeyExists("Pellin.StringToGuidMapper")) << "created by its CLSID only";
  EXPECT_EQ(CallEntryPoint<LONG>(LibraryPath(), "PellinRegisterInfo", -1), 0x100);
  EXPECT_EQ(CallEntryPoint<LONG>(LibraryPath(), "PellinRegister", -1), 0);

  // The library serves its own class only.
  HMODULE library = LoadLibrary(LibraryPath().c_str());
  ASSERT_NE(library, nullptr);
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  // Starts non-null so that the null check below shows that the refused call itself cleared the
  // pointer.
  void* factory = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(CLSID_IdBag, IID_OF(IClassFactory), &factory),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  FreeLibrary(library);

  // Unregistering comes last because it removes the key that the checks above read.
  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(key));
}

// Each case runs its steps on a new index and reads the whole index back.
TEST_F(NameIndexTest, MapsNamesToObjectsAndBack) {
  using Steps = std::function<void(IStringToGuidMap*)>;
  const struct {
    const char* what;
    Steps steps;
    // Names with their objects stand left of the bar, objects with their names right of it; the
    // empty name is written as ''.
    const char* whole;  // Dump()
  } cases[] = {
      {"names differ in case",
       [](IStringToGuidMap* m) {
         m->Map("Alpha", A);
         m->Map("alpha", B);
       },
       "Alpha -> A; alpha -> B | A <- Alpha; B <- alpha"},
      {"one object under several names, newest first",
       [](IStringToGuidMap* m) {
         m->Map("P", A);
         m->Map("Q", A);
       },
       "P -> A; Q -> A | A <- Q P"},
      {"one name for several objects, in GUID order",
       [](IStringToGuidMap* m) {
         // Mapped in the order 100, B, 1 and read back as 1, B, 100: the objects of a name are
         // sorted, while the names of an object come newest first.
         m->Map("n", G(0x100));
         m->Map("n", B);
         m->Map("n", G(1));
       },
       "n -> 1 B 100 | 1 <- n; 100 <- n; B <- n"},
      {"a pair mapped twice is listed once by name, twice by object",
       [](IStringToGuidMap* m) {
         m->Map("n", A);
         m->Map("n", A);
       },
       "n -> A | A <- n n"},
      {"one unmap of a pair mapped twice",
       [](IStringToGuidMap* m) {
         m->Map("n", A);
         m->Map("n", A);
         // The name's set holds A once, so one Unmap empties it and the name goes. The object's
         // list holds n twice and loses one entry, which leaves nothing left of the bar and "A <-
         // n" right of it.
         EXPECT_EQ(m->Unmap("n", A), S_OK);
       },
       " | A <- n"},
      {"unmap all of a pair mapped twice",
       [](IStringToGuidMap* m) {
         m->Map("n", A);
         m->Map("n", A);
         m->Map("m", B);
         EXPECT_EQ(m->UnmapAll(A), S_OK);
       },
       "m -> B | B <- m"},
      {"unmap one of several",
       [](IStringToGuidMap* m) {
         for (const char* name : {"x", "y", "z"}) m->Map(name, A);
         m->Map("y", B);
         // y is in the middle of A's list z, y, x. Only that entry goes, and y itself stays listed
         // because it still has B.
         EXPECT_EQ(m->Unmap("y", A), S_OK);
       },
       "x -> A; y -> B; z -> A | A <- z x; B <- y"},
      {"unmap of what was never mapped",
       [](IStringToGuidMap* m) {
         m->Map("n", A);
         // Three ways to miss: a known name without that object, an unknown name, and an unknown
         // object. All three succeed and change nothing.
         EXPECT_EQ(m->Unmap("n", B), S_OK);
         EXPECT_EQ(m->Unmap("m", A), S_OK);
         EXPECT_EQ(m->UnmapAll(C), S_OK);
       },
       "n -> A | A <- n"},
      {"the empty name is unmapped like any other",
       [](IStringToGuidMap* m) {
         m->Map("old", A);
         m->Map("", A);
         m->Map(nullptr, B);
         m->Map("", C);
         // NULL and "" are one name, so it holds A, B and C here, and the two Unmap calls leave C.
         // UnmapAll then takes "old" from A, so SetOnlyName has to work on an object with no names
         // left.
         EXPECT_EQ(m->Unmap("", A), S_OK);
         EXPECT_EQ(m->Unmap(nullptr, B), S_OK);
         EXPECT_EQ(m->UnmapAll(A), S_OK);
         EXPECT_EQ(m->SetOnlyName(A, "new"), S_OK);
       },
       "'' -> C; new -> A | A <- new; C <- ''"},
      {"UnmapAll and SetOnlyName leave no stale empty name",
       [](IStringToGuidMap* m) {
         m->Map("x", A);
         m->Map("", A);
         m->Map("", B);
         m->Map("z", B);
         // The empty name holds A and B. SetOnlyName takes it from A together with x, UnmapAll
         // takes it from B together with z, and with its set empty the name must not be listed.
         EXPECT_EQ(m->SetOnlyName(A, "y"), S_OK);
         EXPECT_EQ(m->UnmapAll(B), S_OK);
       },
       "y -> A | A <- y"},
      {"rename",
       [](IStringToGuidMap* m) {
         m->Map("old", A);
         m->Map("old", B);
         EXPECT_EQ(m->Rename("old", "new", A), S_OK);
         // Renaming a pair that was never mapped still maps the new name, so "other -> C" appears.
         EXPECT_EQ(m->Rename("never", "other", C), S_OK);
       },
       "new -> A; old -> B; other -> C | A <- new; B <- old; C <- other"},
      {"set only name",
       [](IStringToGuidMap* m) {
         m->Map("a", A);
         m->Map("b", A);
         m->Map("b", B);
         // Takes a and b from A: a vanishes, while b stays for B. The next call gives C the same
         // name c without disturbing A.
         EXPECT_EQ(m->SetOnlyName(A, "c"), S_OK);
         EXPECT_EQ(m->SetOnlyName(C, "c"), S_OK);
       },
       "b -> B; c -> A C | A <- c; B <- b; C <- c"},
      {"bytes compare unsigned, names may hold any UTF-8",
       [](IStringToGuidMap* m) {
         m->Map("Z", A);
         // The first byte is 0xC3, above 'a' (0x61) and 'Z' (0x5A). Compared as signed char it
         // would be negative and sort first.
         m->Map("\xC3\xA9t\xC3\xA9", A);
         m->Map("a", A);
       },
       "Z -> A; a -> A; \xC3\xA9t\xC3\xA9 -> A | A <- a \xC3\xA9t\xC3\xA9 Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IStringToGuidMap* index = NewIndex();
    c.steps(index);
    EXPECT_EQ(Dump(index), c.whole);
    index->Release();
  }
}

TEST_F(NameIndexTest, ListsAnswerForOneNameOrObject) {
  IStringToGuidMap* index = NewIndex();
  index->Map("Alpha", A);
  index->Map("alpha", B);
  index->Map("", C);
  EXPECT_EQ(IdsOf(index, "Alpha"), "A");
  EXPECT_EQ(IdsOf(index, "ALPHA"), "E_INVALIDARG");
  EXPECT_EQ(IdsOf(index, nullptr), "C") << "a NULL name is the empty name";
  EXPECT_EQ(NamesOf(index, B), "alpha");
  EXPECT_EQ(NamesOf(index, D), "E_INVALIDARG");
  EXPECT_EQ(index->ListIDs("Alpha", nullptr), E_INVALIDARG);
  EXPECT_EQ(index->ListNames(A, nullptr), E_INVALIDARG);
  EXPECT_EQ(index->EnumNames(nullptr), E_INVALIDARG);
  EXPECT_EQ(index->EnumEntries(nullptr), E_INVALIDARG);

  // After the last pair of a name or object goes, neither direction lists it.
  index->Unmap("Alpha", A);
  EXPECT_EQ(IdsOf(index, "Alpha"), "E_INVALIDARG");
  EXPECT_EQ(NamesOf(index, A), "E_INVALIDARG");
  index->Release();
}

TEST_F(NameIndexTest, IdEnumeratorWalksTheNamesLiveSet) {
  IStringToGuidMap* index = NewIndex();
  index->Map("n", A);
  index->Map("n", C);
  IObjectEnum* e = nullptr;
  ASSERT_EQ(index->ListIDs("n", &e), S_OK);
  EXPECT_EQ(e->IsFinite(), S_FALSE);
  EXPECT_EQ(e->GetNext(nullptr), E_INVALIDARG);
  EXPECT_EQ(e->PeekAhead(nullptr), E_INVALIDARG);
  EXPECT_EQ(e->QueryInterface(IID_OF(IObjectEnum), nullptr), E_INVALIDARG);
  IUnknown* other = nullptr;
  EXPECT_EQ(e->QueryInterface(IID_OF(IStringEnum), reinterpret_cast<void**>(&other)),
            E_NOINTERFACE);

  GUID id{};
  ASSERT_EQ(e->GetNext(&id), S_OK);
  EXPECT_EQ(id, A);
  EXPECT_EQ(e->HasObject(C), S_OK);
  EXPECT_EQ(e->HasObject(D), S_FALSE) << "membership is tested, not assumed";
  index->Map("n", B);     // behind the position: still yielded
  index->Map("n", G(1));  // before it: not
  index->Unmap("n", C);   // unmapped before it is reached: not yielded
  EXPECT_EQ(e->PeekAhead(&id), S_OK);
  EXPECT_EQ(id, B);
  EXPECT_EQ(Drain(e), (std::vector<GUID>{B}));
  // D serves as a marker: both calls at the end must leave the output as it was.
  id = D;
  EXPECT_EQ(e->GetNext(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(e->PeekAhead(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, D);
  e->Release();

  // The whole name goes while an enumerator is on it, and then the index itself.
  ASSERT_EQ(index->ListIDs("n", &e), S_OK);
  index->UnmapAll(A);
  index->UnmapAll(B);
  index->UnmapAll(G(1));
  EXPECT_EQ(IdsOf(index, "n"), "E_INVALIDARG");
  EXPECT_EQ(e->HasMore(), S_FALSE);
  EXPECT_EQ(e->HasObject(A), S_FALSE);
  index->Map("n", D);  // a new mapping of the name is not the set being walked
  index->Release();
  EXPECT_EQ(e->HasMore(), S_FALSE);
  EXPECT_EQ(e->GetNext(&id), PEL_E_ENDOFENUM);
  e->Release();
}

TEST_F(NameIndexTest, NameEnumeratorYieldsTheNamesAsTheyWereWhenMade) {
  IStringToGuidMap* index = NewIndex();
  index->Map("P", A);
  index->Map("Q", A);
  IStringEnum* e = nullptr;
  ASSERT_EQ(index->ListNames(A, &e), S_OK);
  // Nothing from here to the release of the index may show in e: R is not found, and Q and P still
  // come back although A has no names left.
  index->Map("R", A);
  index->UnmapAll(A);
  index->Release();

  EXPECT_EQ(e->IsFinite(), S_FALSE);
  EXPECT_EQ(e->HasObject("P"), S_OK);
  EXPECT_EQ(e->HasObject("p"), S_FALSE);
  EXPECT_EQ(e->HasObject("R"), S_FALSE);
  LPSTR name = nullptr;
  ASSERT_EQ(e->PeekAhead(&name), S_OK);
  EXPECT_EQ(Adopt(name), "Q");
  EXPECT_EQ(e->GetNext(nullptr), E_INVALIDARG) << "and the enumerator has moved on";
  EXPECT_EQ(e->HasObject("Q"), S_OK) << "the whole list, not only the rest";
  EXPECT_EQ(Drain(e), (std::vector<std::string>{"P"}));
  name = reinterpret_cast<LPSTR>(1);
  EXPECT_EQ(e->GetNext(&name), PEL_E_ENDOFENUM);
  EXPECT_EQ(e->PeekAhead(&name), PEL_E_ENDOFENUM);
  EXPECT_EQ(name, reinterpret_cast<LPSTR>(1));
  e->Release();
}

// The entry enumerators walk what was mapped when they were made, skip what went since, and give
// each entry as it is when reached; none of it depends on the index staying alive.
TEST_F(NameIndexTest, EntryEnumeratorsStayValidWhileTheIndexChanges) {
  IStringToGuidMap* index = NewIndex();
  const int kCount = 300;  // deep enough for restructuring on every removal
  // Neighbours share an object: name1000 has G(1) and G(2), name1001 has G(2) and G(3). That makes
  // 300 names and 301 objects. Counting from 1000 keeps each number at four digits, so the names
  // sort in number order.
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "name" + std::to_string(1000 + i);
    index->Map(name.c_str(), G(static_cast<uint32_t>(i + 1)));
    index->Map(name.c_str(), G(static_cast<uint32_t>(i + 2)));
  }
  INameEntryEnum* names = nullptr;
  IObjectEntryEnum* objects = nullptr;
  ASSERT_EQ(index->EnumNames(&names), S_OK);
  ASSERT_EQ(index->EnumEntries(&objects), S_OK);
  EXPECT_EQ(names->IsFinite(), S_FALSE);
  EXPECT_EQ(objects->IsFinite(), S_FALSE);
  EXPECT_EQ(names->GetNext(nullptr), E_INVALIDARG);
  EXPECT_EQ(objects->GetNext(nullptr), E_INVALIDARG);
  index->Map("added later", A);

  // Each name yielded takes the next name with it; each object, the next object.
  std::vector<std::string> seen;
  NameEntry entry{};
  while (names->HasMore() == S_OK && names->GetNext(&entry) == S_OK) {
    const std::string name = Adopt(entry.name);
    seen.push_back(name);
    // "name1004" gives i = 4. "added later" has no number at this place, so std::stoi would throw
    // if that name were yielded.
    const int i = std::stoi(name.substr(4)) - 1000;
    EXPECT_EQ(Drain(entry.ids).size(), 2u) << name;
    entry.ids->Release();
    const std::string next = "name" + std::to_string(1000 + i + 1);
    // For i = 0 the two calls take G(2) and G(3) from name1001, which is its whole set, so the
    // walk goes on with name1002.
    index->Unmap(next.c_str(), G(static_cast<uint32_t>(i + 2)));
    index->Unmap(next.c_str(), G(static_cast<uint32_t>(i + 3)));
  }
  // Every other name is left, name1000, name1002 and so on to name1298: (300 + 1) / 2 = 150.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCount + 1) / 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "added later"), 0);
  // The end is S_FALSE here, not the PEL_E_ENDOFENUM of the ID and name enumerators.
  EXPECT_EQ(names->GetNext(&entry), S_FALSE);

  size_t objectsSeen = 0;
  ObjectEntry object{};
  while (objects->HasMore() == S_OK && objects->GetNext(&object) == S_OK) {
    ++objectsSeen;
    EXPECT_EQ(Drain(object.names).empty(), false);
    object.names->Release();
    if (!index) continue;
    index->UnmapAll(G(object.id.Data1 + 1));
    if (objectsSeen == 10) {
      index->Release();  // the enumerator holds what it walks
      index = nullptr;
    }
  }
  // More than 10 shows that the walk went on after the index was released.
  EXPECT_GT(objectsSeen, 10u);
  // The first loop already took G(301) together with name1299, its only name, so fewer than the
  // 301 objects first mapped must come.
  EXPECT_LT(objectsSeen, static_cast<size_t>(kCount + 1));
  EXPECT_EQ(objects->HasMore(), S_FALSE);
  names->Release();
  objects->Release();
}

TEST_F(NameIndexTest, AggregatedIntoAnOuterObjectAndUnloadedOnceAllIsReleased) {
  Outer probe;
  void* refused = reinterpret_cast<void*>(1);
  // Under COM's aggregation rules an outer object may ask only for IUnknown at creation, so this
  // request is refused and the output cleared.
  EXPECT_EQ(CoCreateInstance(CLSID_StringToGuidMap, &probe, CLSCTX_INPROC_SERVER,
                             IID_OF(IStringToGuidMap), &refused),
            E_INVALIDARG);
  EXPECT_EQ(refused, nullptr);

  Outer* outer = new Outer;
  ASSERT_EQ(outer->Aggregate(CLSID_StringToGuidMap), S_OK);
  IStringToGuidMap* index = nullptr;
  IPelPersist* persist = nullptr;
  ASSERT_EQ(outer->QueryInterface(IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&index)),
            S_OK);
  ASSERT_EQ(outer->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)), S_OK);
  IUnknown* identity = nullptr;
  ASSERT_EQ(persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // An aggregate has one identity: IUnknown asked for through an inner interface has to be the
  // outer's.
  EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
  identity->Release();
  IUnknown* other = nullptr;
  EXPECT_EQ(index->QueryInterface(IID_OF(IObjectEnum), reinterpret_cast<void**>(&other)),
            E_NOINTERFACE);

  index->Map("n", A);
  IObjectEnum* e = nullptr;
  ASSERT_EQ(index->ListIDs("n", &e), S_OK);
  index->Release();
  persist->Release();
  outer->Release();

  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(LibraryPath())) << "a live enumerator keeps the library";
  // Drain runs code of the library, which therefore has to stay loaded until e is released.
  EXPECT_EQ(Drain(e), (std::vector<GUID>{A}));
  e->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(LibraryPath()));
}

}  // namespace
