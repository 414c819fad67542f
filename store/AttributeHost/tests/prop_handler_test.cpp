// Properties of a set: creation, opening, listing, deletion and the index that survives rebinding.
#include "store/AttributeHost/tests/prop_handler_fixture.h"

namespace storetest {
namespace {

// The ids are written as high, low, middle, so the sorted list below can only come from the set
// and not from the order of creation.
TEST_F(PropHandlerTest, PropertiesAreListedInGuidOrderAfterTheSetIsBoundAgain) {
  {
    // The inner block matters: leaving it destroys the set, which is what writes the index that
    // the second Bind reads.
    Ref<IPropertySet> set = Bind(root_.get());
    for (const GUID& id : {kHigh, kLow, kMiddle})
      ASSERT_EQ(WriteProperty(set.get(), id, "v"), S_OK);
  }
  Ref<IPropertySet> set = Bind(root_.get());
  // The stored index lists the index stream itself.
  EXPECT_EQ(PropertiesOf(set.get()),
            (std::vector<GUID>{kLow, kMiddle, PropID_PropertyIndex, kHigh}));
  EXPECT_EQ(ReadProperty(set.get(), kHigh), "v");
  // No subset was made, so the subset list never changed and was not written; that is why no
  // subset index stream is among the names below.
  EXPECT_TRUE(SubsetsOf(set.get()).empty());

  // Each element is named by its GUID without braces, cut to 30 characters.
  std::vector<std::string> names = ElementNames(root_.get());
  // The storage may enumerate its elements in an order of its own, so the names are sorted before
  // they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{StoredNameOf(kLow), StoredNameOf(kMiddle),
                                      StoredNameOf(PropID_PropertyIndex), StoredNameOf(kHigh)}));
}

TEST_F(PropHandlerTest, OpeningAPropertyAgainSharesItsStreamWithItsOwnSeekPointer) {
  Ref<IPropertySet> set = Bind(root_.get());
  Ref<IProperty> first;
  ASSERT_EQ(set->CreateProperty(kLow, first.Out()), S_OK);
  ASSERT_EQ(first->Write("abcdef", 6, nullptr), S_OK);
  Ref<IProperty> second;
  ASSERT_EQ(set->OpenProperty(kLow, second.Out()), S_OK);
  EXPECT_NE(first.get(), second.get());
  // One byte more than is read, and zeroed, so that the six characters end in a terminator for
  // EXPECT_STREQ.
  char read[7] = {};
  ULONG got = 0;
  // The first pointer stands at 6 after its write. Reading all six bytes here shows that the
  // second object starts at 0 with a pointer of its own.
  ASSERT_EQ(second->Read(read, 6, &got), S_OK);
  EXPECT_STREQ(read, "abcdef");
  ASSERT_EQ(first->Write("gh", 2, nullptr), S_OK);  // the first pointer stood at 6
  EXPECT_EQ(ReadProperty(set.get(), kLow), "abcdefgh");

  // A property answers IStream too, and its clone is a plain stream.
  Ref<IStream> stream;
  EXPECT_EQ(first->QueryInterface(IID_OF(IStream), reinterpret_cast<void**>(stream.Out())), S_OK);
  Ref<IStorage> notAStorage;
  EXPECT_EQ(first->QueryInterface(IID_OF(IStorage), reinterpret_cast<void**>(notAStorage.Out())),
            E_NOINTERFACE);
  EXPECT_FALSE(notAStorage);
  Ref<IStream> clone;
  ASSERT_EQ(first->Clone(clone.Out()), S_OK);
  Ref<IProperty> cloneAsProperty;
  EXPECT_EQ(
      clone->QueryInterface(IID_OF(IProperty), reinterpret_cast<void**>(cloneAsProperty.Out())),
      E_NOINTERFACE);
}

// Opening goes by the stream's name and not by the index: the list is empty after binding, and the
// successful read enters kMiddle. The index stream itself is not listed yet, because nothing has
// been saved.
TEST_F(PropHandlerTest, AStreamPutThereByOtherMeansIsFoundAndIndexed) {
  PutRaw(root_.get(), kMiddle, "raw");
  Ref<IPropertySet> set = Bind(root_.get());
  EXPECT_TRUE(PropertiesOf(set.get()).empty());
  EXPECT_EQ(ReadProperty(set.get(), kMiddle), "raw");
  EXPECT_EQ(PropertiesOf(set.get()), std::vector<GUID>{kMiddle});
}

TEST_F(PropHandlerTest, CreatingAndDeletingFollowTheIndexAndTheStreams) {
  Ref<IPropertySet> set = Bind(root_.get());
  ASSERT_EQ(set->CreateProperty(kLow, nullptr), S_OK);  // made, without an object for the caller
  // The refused second create leaves one entry for kLow, as the list further down shows.
  EXPECT_EQ(set->CreateProperty(kLow, Ref<IProperty>().Out()), STG_E_FILEALREADYEXISTS);
  // Deleting an id that has no stream counts as success, so callers need not check for it first.
  EXPECT_EQ(set->DeleteProperty(kHigh), S_OK);  // never existed

  ASSERT_EQ(WriteProperty(set.get(), kMiddle, "gone"), S_OK);
  EXPECT_EQ(set->DeleteProperty(kMiddle), S_OK);
  HRESULT status = S_OK;
  ReadProperty(set.get(), kMiddle, &status);
  EXPECT_EQ(status, STG_E_FILENOTFOUND);
  EXPECT_EQ(PropertiesOf(set.get()), std::vector<GUID>{kLow});

  // Indexed, but its stream went behind the set's back: it is created again.
  set.Reset();
  // The set had to be released first, so that its stored index still names kLow when the stream
  // goes.
  ASSERT_EQ(root_->DestroyElement(Utf8ToUtf16(StoredNameOf(kLow)).c_str()), S_OK);
  set = Bind(root_.get());
  // Binding takes the list as stored and does not check that each stream is there, so kLow is
  // still listed although opening it fails.
  EXPECT_EQ(PropertiesOf(set.get()), (std::vector<GUID>{kLow, PropID_PropertyIndex}));
  ReadProperty(set.get(), kLow, &status);
  EXPECT_EQ(status, STG_E_FILENOTFOUND);
  // An index entry alone does not block creation; with the stream gone, the same call that
  // answered STG_E_FILEALREADYEXISTS above succeeds.
  EXPECT_EQ(set->CreateProperty(kLow, Ref<IProperty>().Out()), S_OK);
}

TEST_F(PropHandlerTest, AnIndexOfAnotherVersionIsReadAsEmpty) {
  // The count matches the one GUID that follows, so only the version, 2 instead of 1, makes the
  // list empty. Binding still succeeds, unlike with a damaged index.
  PutRaw(root_.get(), PropID_PropertyIndex, IndexBytes({kLow}, 1, 2));
  Ref<IPropertySet> set = Bind(root_.get());
  EXPECT_TRUE(PropertiesOf(set.get()).empty());
}

TEST_F(PropHandlerTest, BindingTheBoundStorageAgainChangesNothing) {
  Ref<IPropHandlerInit> init;
  ASSERT_EQ(CoCreateInstance(CLSID_PropHandler, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IPropHandlerInit), reinterpret_cast<void**>(init.Out())),
            S_OK);
  ASSERT_EQ(init->SetStorage(root_.get()), S_OK);
  Ref<IPropertySet> set;
  init->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(set.Out()));
  Ref<IProperty> open;
  // The property is held across the second SetStorage, so a rebind that dropped the open
  // properties would show up in the reads below.
  ASSERT_EQ(set->CreateProperty(kLow, open.Out()), S_OK);
  ASSERT_EQ(init->SetStorage(root_.get()), S_OK);
  // Still open: a second open shares the stream instead of failing on an element open twice.
  EXPECT_EQ(ReadProperty(set.get(), kLow, nullptr), "");
  HRESULT status = E_FAIL;
  ReadProperty(set.get(), kLow, &status);
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(PropertiesOf(set.get()), std::vector<GUID>{kLow});
}

TEST_F(PropHandlerTest, TheIdentityIsTheStoragesClassId) {
  Ref<IPropertySet> set = Bind(root_.get());
  // Starts as a value other than GUID_NULL, so the check after the failing call proves that GetID
  // cleared it.
  GUID id = kLow;
  EXPECT_EQ(set->GetID(&id), E_UNEXPECTED);
  EXPECT_EQ(id, GUID_NULL);
  // The class id is changed while no set is bound, and a new set then picks it up; nothing here
  // relies on a bound set noticing the change.
  set.Reset();
  ASSERT_EQ(root_->SetClass(kHigh), S_OK);
  set = Bind(root_.get());
  EXPECT_EQ(set->GetID(&id), S_OK);
  EXPECT_EQ(id, kHigh);
}

TEST_F(PropHandlerTest, FiltersAreNotProvidedAndEnumeratorsKeepTheirContract) {
  Ref<IPropertySet> set = Bind(root_.get());
  Ref<IProperty> property;
  ASSERT_EQ(set->CreateProperty(kLow, property.Out()), S_OK);
  EXPECT_EQ(set->AddFilter(kLow), E_NOTIMPL);
  EXPECT_EQ(set->DelFilter(kLow), E_NOTIMPL);
  EXPECT_EQ(set->ListFilters(Ref<IObjectEnum>().Out()), E_NOTIMPL);
  EXPECT_EQ(property->AddFilter(kLow), E_NOTIMPL);
  EXPECT_EQ(property->DelFilter(kLow), E_NOTIMPL);
  EXPECT_EQ(property->ListFilters(Ref<IObjectEnum>().Out()), E_NOTIMPL);

  Ref<IObjectEnum> enumerator;
  ASSERT_EQ(set->ListProperties(enumerator.Out()), S_OK);
  // The enumerator was made when the list held only kLow. Therefore HasMore answers S_FALSE after
  // one GetNext, although the set now has two properties.
  ASSERT_EQ(WriteProperty(set.get(), kHigh, "later"), S_OK);  // not seen: a copy
  GUID id = GUID_NULL;
  EXPECT_EQ(enumerator->HasObject(kLow), E_NOTIMPL);
  EXPECT_EQ(enumerator->IsFinite(), S_FALSE);
  EXPECT_EQ(enumerator->GetNext(nullptr), E_INVALIDARG);
  // PeekAhead does not advance: the GetNext that follows returns the same kLow.
  EXPECT_EQ(enumerator->PeekAhead(&id), S_OK);
  EXPECT_EQ(id, kLow);
  EXPECT_EQ(enumerator->GetNext(&id), S_OK);
  EXPECT_EQ(enumerator->HasMore(), S_FALSE);
  // A marker value: at the end of the list both calls must fail without touching the caller's
  // GUID.
  id = kMiddle;
  EXPECT_EQ(enumerator->GetNext(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(enumerator->PeekAhead(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, kMiddle);
}

TEST_F(PropHandlerTest, AnUnboundSetAnswersFailures) {
  Ref<IPropertySet> set;
  ASSERT_EQ(CoCreateInstance(CLSID_PropHandler, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPropertySet),
                             reinterpret_cast<void**>(set.Out())),
            S_OK);
  EXPECT_EQ(set->CreateProperty(kLow, Ref<IProperty>().Out()), E_FAIL);
  EXPECT_EQ(set->OpenProperty(kLow, Ref<IProperty>().Out()), E_FAIL);
  EXPECT_EQ(set->DeleteProperty(kLow), E_FAIL);
  EXPECT_EQ(set->CreateSubSet(kLow, Ref<IPropertySet>().Out()), E_FAIL);
  // Opening a subset on an unbound set reports it as not found, where the property calls and
  // CreateSubSet answer E_FAIL, so callers cannot test for one common status.
  EXPECT_EQ(set->OpenSubSet(kLow, Ref<IPropertySet>().Out()), STG_E_FILENOTFOUND);
  GUID id;
  EXPECT_EQ(set->GetID(&id), E_UNEXPECTED);
}

TEST_F(PropHandlerTest, AnAggregatedSetMustBeAskedForIUnknown) {
  Ref<IPropertySet> set;
  ASSERT_EQ(CoCreateInstance(CLSID_PropHandler, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPropertySet),
                             reinterpret_cast<void**>(set.Out())),
            S_OK);
  // Starts as a pointer that is not null, so the last check proves that the failed call cleared
  // it.
  void* inner = reinterpret_cast<void*>(0x1);
  // Here set plays the controlling unknown. COM requires an aggregated object to be asked for
  // IUnknown first, because the outer object needs the inner one's own unknown to control its
  // lifetime.
  EXPECT_EQ(CoCreateInstance(CLSID_PropHandler, set.get(), CLSCTX_INPROC_SERVER,
                             IID_OF(IPropertySet), &inner),
            E_INVALIDARG);
  EXPECT_EQ(inner, nullptr);
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// The cut falls after "12345678-ABCD-EF01-2345-6789AB", which is 30 characters with its dashes.
// The two ids differ only in the six digits behind it, so both give the same stream name.
TEST_F(PropHandlerTest, GuidsThatAgreeInTheirFirstThirtyCharactersNameOneStream) {
  constexpr GUID kOne = MakeGuid("{12345678-ABCD-EF01-2345-6789AB000001}");
  constexpr GUID kOther = MakeGuid("{12345678-ABCD-EF01-2345-6789ABFFFFFF}");
  Ref<IPropertySet> set = Bind(root_.get());
  ASSERT_EQ(WriteProperty(set.get(), kOne, "shared"), S_OK);
  // Bind runs before the assignment releases the old set, so the new one starts without a stored
  // index and finds the stream by its name alone.
  set = Bind(root_.get());
  EXPECT_EQ(ReadProperty(set.get(), kOther), "shared");
}

}  // namespace
}  // namespace storetest
