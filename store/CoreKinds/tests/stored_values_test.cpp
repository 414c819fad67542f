// Typed values written through the handlers into a real stored object, read back after the
// object was closed and opened again, with the property bytes the other components rely on.
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/SaveBroker/tests/persistence_fixture.h"

namespace {

using namespace corekindstest;
using namespace storetest;

// The test writes a GUID set, a string and a long through their handlers into an object made by
// the persistence manager, lets go of everything, then opens the object again by its id. It
// compares the raw property bytes first and then reads the string and the set back through new
// handlers. The id is the only thing carried from the first half to the second.
class StoredValuesTest : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    RegisterHandlerLibraries();
  }
};

// The iterator constructor keeps zero bytes, which the stored lengths contain, so the whole value
// is compared.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(StoredValuesTest, ValuesSurviveClosingAndReopeningTheObject) {
  const GUID setProp = MakeGuid("{7E570001-3333-4000-8000-000000000000}");
  const GUID nameProp = MakeGuid("{7E570002-3333-4000-8000-000000000000}");
  const GUID longProp = MakeGuid("{7E570003-3333-4000-8000-000000000000}");
  GUID id = GUID_NULL;
  {
    Ref<IPersistenceManager> manager = CreateManager();
    ASSERT_TRUE(manager);
    char reserved[20] = {};
    Ref<IPropertySet> set;
    ASSERT_EQ(manager->CreateObject(reserved, GUID_NULL, set.Out()), S_OK);
    id = IdOf(set.get());
    Bound<IGuidHandler> guids(CLSID_GuidHandler, set.get(), id);
    Bound<IStringHandler> strings(CLSID_StringHandler, set.get(), id);
    Bound<INumericHandler> numbers(CLSID_NumericHandler, set.get(), id);
    // The GUIDs are added out of order and g12 is removed again; the bytes read later must be g1,
    // g2, g3, so the set is stored sorted.
    for (const GUID& g : {g3, g1, g2, g12}) EXPECT_EQ(guids->AddToSet(setProp, g), S_OK);
    EXPECT_EQ(guids->RemoveFromSet(setProp, g12), S_OK);
    char longer[] = "a longer name";
    char name[] = "Report";
    // The longer text goes first so that the shorter one leaves a tail: "Report" covers "a long",
    // and "er name" stays behind it.
    EXPECT_EQ(strings->StrToProp(nameProp, longer), S_OK);
    EXPECT_EQ(strings->StrToProp(nameProp, name), S_OK);
    EXPECT_EQ(numbers->SetPropLong(longProp, 0x01020304), S_OK);
  }
  // This has to follow the block, whose end releases the manager, the set and the handlers.
  UnloadUnused();

  Ref<IPersistenceManager> manager = CreateManager();
  ASSERT_TRUE(manager);
  char reserved[20] = {};
  Ref<IPropertySet> set;
  ASSERT_EQ(manager->OpenObject(reserved, id, set.Out()), S_OK);
  EXPECT_EQ(ReadProperty(set.get(), setProp),
            AsText(Concat({GuidBytes(g1), GuidBytes(g2), GuidBytes(g3)})));
  // The length is 6 although the property holds 17 bytes: 4 for the length, 6 for the text and 7
  // of old tail, which StrFromProp must leave out.
  EXPECT_EQ(ReadProperty(set.get(), nameProp),
            AsText(Concat({LongBytes(6), TextBytes("Report"), TextBytes("er name")})));
  EXPECT_EQ(ReadProperty(set.get(), longProp), AsText(LongBytes(0x01020304)));

  Bound<IStringHandler> strings(CLSID_StringHandler, set.get(), id);
  LPSTR text = nullptr;
  EXPECT_EQ(strings->StrFromProp(nameProp, &text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Report");
  CoTaskMemFree(text);
  Bound<IGuidHandler> guids(CLSID_GuidHandler, set.get(), id);
  IIdBag* bag = nullptr;
  EXPECT_EQ(guids->ReadSet(setProp, &bag), S_OK);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->InSet(g2), S_OK);
  EXPECT_EQ(bag->InSet(g12), S_FALSE);
  // ReadSet hands the caller a reference to the bag, which has to be released here.
  bag->Release();
}

}  // namespace
