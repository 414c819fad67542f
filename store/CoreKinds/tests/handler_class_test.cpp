// The handler classes as the runtime serves them: registration, aggregated and stand-alone
// creation, binding with IPelPersist, and the status of a handler that is not bound.
#include <functional>

#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/ResourceHandlers.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

using namespace corekindstest;
using namespace tamsel::testing;

// The type library expected for each row of kClasses that does not name its own; the access rights
// row is the one that does.
constexpr const char* kCoreKindsLib = "{483ACEE0-554E-11D3-BD4B-00C0F01CA6A0}";

// One expected registration. iid is the interface that the creation test asks the class for, and
// typeLib comes last so that a row can leave it out and take the default.
struct ClassRow {
  CLSID clsid;
  IID iid;
  const char* progId;
  const char* description;
  const char* typeLib = kCoreKindsLib;
};
// The ProgIDs follow no single pattern: some have CoreKind, some CoreKinds, some neither, and the
// one for CLSID_ValueSpace says ValueMap. They are therefore spelled out as literal text and
// cannot be derived from the class names.
const ClassRow kClasses[] = {
    {CLSID_GuidHandler, IID_OF(IGuidHandler), "Pellin.CoreKind.GuidHandler", "GuidHandler Class"},
    {CLSID_StringHandler, IID_OF(IStringHandler), "Pellin.CoreKind.StringHandler",
     "StringHandler Class"},
    {CLSID_Name, IID_OF(IName), "Pellin.CoreKind.Name", "Object Name Class"},
    {CLSID_NumericHandler, IID_OF(INumericHandler), "Pellin.CoreKind.NumericHandler",
     "NumericHandler Class"},
    {CLSID_ResourceMap, IID_OF(IResourceMap), "Pellin.ResourceMap", "Pellin ResourceMap"},
    {CLSID_ResourceLocator, IID_OF(IResourceLocator), "Pellin.ResourceLocator",
     "Pellin ResourceLocator"},
    {CLSID_FileName, IID_OF(IFilename), "Pellin.CoreKinds.FileNameHandler",
     "Pellin FileName Handler"},
    {CLSID_ValueSpace, IID_OF(IValueSpace), "Pellin.CoreKinds.ValueMap", "ValueMap Class"},
    {CLSID_AccessRights, IID_OF(ISuggestedAccess), "Pellin.AccessRights",
     "Pellin AccessRights Handler", "{E9746CE2-C766-11D4-B3AF-0020781C2204}"},
    {CLSID_URIProperty, IID_OF(IURIProperty), "Pellin.CoreKind.URIProperty", "URIProperty Class"},
};

using HandlerClassTest = HandlerTest;

// HandlerTest::SetUp has already registered the library, so the first loop only reads keys.
// Unregistering at the end does not disturb other tests, because each one registers again in its
// own SetUp.
TEST_F(HandlerClassTest, RegistrationWritesClassAndProgIdKeysAndUnregisterRemovesThem) {
  for (const ClassRow& c : kClasses) {
    SCOPED_TRACE(c.progId);
    const std::string key = ClassKey(c.clsid);
    const std::string clsid = GuidToString(c.clsid);
    // The versioned ProgID is the plain one with ".1" added, for example Pellin.ResourceMap.1 for
    // Pellin.ResourceMap.
    const std::string versioned = std::string(c.progId) + ".1";
    EXPECT_EQ(ReadText(key, nullptr), c.description);
    EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), CoreKindsPath());
    EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    // The class key points to both names: ProgID holds the versioned one and
    // VersionIndependentProgID the plain one. Both names lead back to the class through their
    // CLSID subkeys.
    EXPECT_EQ(ReadText(key + "\\ProgID", nullptr), versioned);
    EXPECT_EQ(ReadText(key + "\\VersionIndependentProgID", nullptr), c.progId);
    EXPECT_EQ(ReadText(key + "\\TypeLib", nullptr), c.typeLib);
    EXPECT_EQ(ReadText(versioned, nullptr), c.description);
    EXPECT_EQ(ReadText(versioned + "\\CLSID", nullptr), clsid);
    EXPECT_EQ(ReadText(c.progId, nullptr), c.description);
    EXPECT_EQ(ReadText(std::string(c.progId) + "\\CLSID", nullptr), clsid);
    // CurVer leads from the plain name to the versioned one, so a caller that knows just the plain
    // name can find the current version.
    EXPECT_EQ(ReadText(std::string(c.progId) + "\\CurVer", nullptr), versioned);
  }
  // Classes built elsewhere are not registered by this library.
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_StringToGuidMap)));

  EXPECT_EQ(CallEntryPoint(CoreKindsPath(), "DllUnregisterServer"), S_OK);
  // All three top keys of a class must be gone: the CLSID key, the plain ProgID and the versioned
  // ProgID.
  for (const ClassRow& c : kClasses) {
    EXPECT_FALSE(KeyExists(ClassKey(c.clsid)));
    EXPECT_FALSE(KeyExists(c.progId));
    EXPECT_FALSE(KeyExists(std::string(c.progId) + ".1"));
  }
  EXPECT_EQ(CallEntryPoint<LONG>(CoreKindsPath(), "PellinRegisterInfo", -1), 0x10);
}

TEST_F(HandlerClassTest, AggregatedHandlerSharesTheOuterIdentityAndStandsAloneToo) {
  for (const ClassRow& c : kClasses) {
    SCOPED_TRACE(c.progId);
    OuterObject outer(c.clsid);
    ASSERT_EQ(outer.created(), S_OK);
    IUnknown* typed = nullptr;
    // The outer object does not know this interface and passes the request to the handler's inner
    // unknown. The pointer that comes back must still count and answer as the outer object, which
    // the next checks show.
    ASSERT_EQ(outer.QueryInterface(c.iid, reinterpret_cast<void**>(&typed)), S_OK);
    IUnknown* identity = nullptr;
    ASSERT_EQ(typed->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // COM identity rule: asking any interface of an object for IUnknown must give the same
    // pointer. Here that is the outer object and not the handler's inner unknown.
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    // The handler's references go to the outer object.
    EXPECT_EQ(outer.References(), 3u);
    // The count of 3 was the outer object's initial 1 plus typed and identity. Both are returned
    // here, because OuterObject does not delete itself and would not notice a leftover reference.
    identity->Release();
    typed->Release();
    EXPECT_NE(outer.Get<IPelPersist>(), nullptr);

    // Aggregated creation must ask for IUnknown.
    IUnknown* refused = nullptr;
    // The outer object must receive the inner unknown, the one pointer whose calls are not sent
    // back to it. A request for any other interface together with an outer object is therefore
    // refused, and the output stays NULL.
    EXPECT_EQ(CoCreateInstance(c.clsid, &outer, CLSCTX_INPROC_SERVER, c.iid,
                               reinterpret_cast<void**>(&refused)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);

    // A category probes a class stand-alone for the interface it serves.
    IUnknown* alone = nullptr;
    ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                               c.iid, reinterpret_cast<void**>(&alone)),
              S_OK);
    IPelPersist* persist = nullptr;
    EXPECT_EQ(QueryInterfaceOf(alone, &persist), S_OK);
    persist->Release();
    // Creation gave one reference, the query for IPelPersist a second, and its release took that
    // back. A result of 0 shows that the handler keeps no reference to itself.
    EXPECT_EQ(alone->Release(), 0u);
  }
}

// Follows the reference counts of two property sets while one handler is bound, bound again, moved
// and unbound. The handler must hold one reference on its current set and none on an earlier one.
TEST_F(HandlerClassTest, BindingHoldsOneReferenceOnTheCurrentSetOnly) {
  FakePropertySet first, second;
  OuterObject outer(CLSID_StringHandler);
  IPelPersist* persist = outer.Get<IPelPersist>();
  ASSERT_NE(persist, nullptr);
  EXPECT_EQ(persist->SetObject(&first, g1), S_OK);
  EXPECT_EQ(first.References(), 1u);
  // Binding the set that is already bound must neither add a second reference nor lose the first.
  EXPECT_EQ(persist->SetObject(&first, g1), S_OK);
  EXPECT_EQ(first.References(), 1u);
  EXPECT_EQ(persist->SetObject(&second, g2), S_OK);
  EXPECT_EQ(first.References(), 0u);
  EXPECT_EQ(second.References(), 1u);
  EXPECT_EQ(persist->Commit(), S_OK);
  // S_FALSE is a success code, so a caller testing with SUCCEEDED sees no error from Revert.
  EXPECT_EQ(persist->Revert(), S_FALSE);
  // A null set unbinds the handler and gives back its reference; Bound does the same in its
  // destructor.
  EXPECT_EQ(persist->SetObject(nullptr, GUID_NULL), S_OK);
  EXPECT_EQ(second.References(), 0u);
}

// Runs the handlers without any SetObject call. AddToSet and RemoveFromSet are kept out of the
// table because they answer S_OK in this state, unlike the calls listed in it.
TEST_F(HandlerClassTest, UnboundHandlersAnswerNotBoundAndTouchNothing) {
  OuterObject guids(CLSID_GuidHandler), strings(CLSID_StringHandler), numbers(CLSID_NumericHandler);
  IGuidHandler* g = guids.Get<IGuidHandler>();
  IStringHandler* s = strings.Get<IStringHandler>();
  INumericHandler* n = numbers.Get<INumericHandler>();
  ASSERT_TRUE(g && s && n);
  GUID id{};
  GuidArray array{0, nullptr};
  IIdBag* bag = nullptr;
  IGuidList* list = nullptr;
  LPSTR text = nullptr;
  double d = 0;
  LONG l = 0;
  unsigned char b = 0;
  char bit = 0;
  char abc[] = "abc";
  // Each call is wrapped in a lambda so that it runs inside the loop, where SCOPED_TRACE can name
  // it. The lambdas capture by reference, so the output variables can be checked after the loop.
  // WriteSet and WriteList get null collections and must still answer with the not-bound status.
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"GuidFromProp", [&] { return g->GuidFromProp(kProp, &id); }},
      {"GuidToProp", [&] { return g->GuidToProp(kProp, g1); }},
      {"ReadArray", [&] { return g->ReadArray(kProp, &array); }},
      {"WriteArray", [&] { return g->WriteArray(kProp, &array); }},
      {"ReadSet", [&] { return g->ReadSet(kProp, &bag); }},
      {"WriteSet", [&] { return g->WriteSet(kProp, bag); }},
      {"ReadList", [&] { return g->ReadList(kProp, &list); }},
      {"WriteList", [&] { return g->WriteList(kProp, list); }},
      {"StrFromProp", [&] { return s->StrFromProp(kProp, &text); }},
      {"StrToProp", [&] { return s->StrToProp(kProp, abc); }},
      {"GetPropDouble", [&] { return n->GetPropDouble(kProp, &d); }},
      {"SetPropDouble", [&] { return n->SetPropDouble(kProp, 1.0); }},
      {"GetPropLong", [&] { return n->GetPropLong(kProp, &l); }},
      {"SetPropLong", [&] { return n->SetPropLong(kProp, 1); }},
      {"GetPropByte", [&] { return n->GetPropByte(kProp, &b); }},
      {"SetPropByte", [&] { return n->SetPropByte(kProp, 1); }},
      {"GetPropBit", [&] { return n->GetPropBit(kProp, &bit); }},
      {"SetPropBit", [&] { return n->SetPropBit(kProp, 1); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(), HResult(0x8000800A));
  }
  // The output pointers are still NULL, so a caller has nothing to free after a call on an unbound
  // handler.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(bag, nullptr);
  EXPECT_EQ(list, nullptr);
  // Set edits of an unbound handler change nothing and succeed.
  EXPECT_EQ(g->AddToSet(kProp, g1), S_OK);
  EXPECT_EQ(g->RemoveFromSet(kProp, g1), S_OK);
}

TEST_F(HandlerClassTest, UnboundNamingResourceAndRightsHandlersAnswerNotBound) {
  OuterObject names(CLSID_Name), files(CLSID_FileName), uris(CLSID_URIProperty),
      maps(CLSID_ResourceMap), locators(CLSID_ResourceLocator), rights(CLSID_AccessRights),
      values(CLSID_ValueSpace);
  IName* n = names.Get<IName>();
  IFilename* f = files.Get<IFilename>();
  IURIProperty* u = uris.Get<IURIProperty>();
  IResourceMap* m = maps.Get<IResourceMap>();
  IResourceLocator* l = locators.Get<IResourceLocator>();
  ISuggestedAccess* r = rights.Get<ISuggestedAccess>();
  // Revert belongs to IPelPersist, so the rights handler is reached through two interfaces of the
  // same outer object.
  IPelPersist* rp = rights.Get<IPelPersist>();
  IValueSpace* v = values.Get<IValueSpace>();
  // Stops the test here if an interface is missing, since the lambdas below use these pointers
  // unchecked.
  ASSERT_TRUE(n && f && u && m && l && r && rp && v);
  LPSTR text = nullptr;
  GUID id{};
  char abc[] = "abc";
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"ReadName", [&] { return n->ReadName(&text); }},
      {"WriteName", [&] { return n->WriteName(abc); }},
      {"ReadPath", [&] { return f->ReadPath(kProp, &text); }},
      {"WritePath", [&] { return f->WritePath(kProp, abc); }},
      {"ReadURI", [&] { return u->ReadURI(kProp, &text); }},
      {"WriteURI", [&] { return u->WriteURI(kProp, abc, 1); }},
      {"GetResourceLocation", [&] { return m->GetResourceLocation(g1, &text); }},
      {"MapResourceLocation", [&] { return m->MapResourceLocation(g1, abc); }},
      {"SetResource", [&] { return l->SetResource(kProp, g1); }},
      {"GetResourceID", [&] { return l->GetResourceID(kProp, &id); }},
      {"GetLocationFor", [&] { return l->GetLocationFor(kProp, &text); }},
      {"SetSuggestedRights",
       [&] {
         return r->SetSuggestedRights(SuggestedRights{g1, 1});
       }},
      {"RevertToNone", [&] { return r->RevertToNone(); }},
      {"Revert (rights)", [&] { return rp->Revert(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(), HResult(0x8000800A));
    // Checked after every call and not once at the end: five of the calls share text, and this way
    // a stray pointer is reported under the name of the call that left it.
    EXPECT_EQ(text, nullptr);
  }
  // The value space handler is the exception: cloning from a null source succeeds although nothing
  // is bound, so it is tested outside the table.
  EXPECT_EQ(v->CloneFrom(nullptr), S_OK);
}

}  // namespace
