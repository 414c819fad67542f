// The fixture of the web envelope's tests: the server object in this process over a database
// populated by the store libraries, CoreKinds, NameIndex and Envelopes, with the web envelope
// served from the test's own copy of the handler code (so that a test can set the capture
// budget), the clippings root recorded in the registry, and helpers to reach the stored values
// and the three index maps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/COM/HandlerClasses.h"
#include "Common/RegistryKey.h"
#include "curator/tests/curator_fixture.h"
#include "envelopes/Envelopes/CaptureSession.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "envelopes/Envelopes/WebProperties.h"
#include "envelopes/Envelopes/tests/envelope_files.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/taskmem.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/PelItem.h"

namespace envelopetest {

using curatortest::CuratorTest;

// A stored web object and its envelope, through the object's own item.
struct Web {
  Face<IPelItem> item;
  Face<IWebEnvelope> envelope;
  GUID id = GUID_NULL;

  IWebEnvelope* operator->() const { return envelope.p; }
  HRESULT Commit() const { return item->Commit(); }
  template <class I>
  Face<I> As() const {
    Face<I> face;
    if (FAILED(item->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&face.p))))
      face.p = nullptr;
    return face;
  }
};

// A text that an envelope method hands out; "<failed 0x...>" when the call fails.
template <class Call>
std::string Text(Call call) {
  char* out = nullptr;
  const HRESULT hr = call(&out);
  if (FAILED(hr)) return "<failed " + std::to_string(static_cast<unsigned long>(hr)) + ">";
  std::string text = out ? out : "";
  CoTaskMemFree(out);
  return text;
}

class WebEnvelopeTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, ENVELOPES_LIBRARY_PATH})
      ASSERT_EQ(
          tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(path), "DllRegisterServer"),
          S_OK)
          << path;
    std::vector<std::string> libraries = curatortest::ComponentLibraries();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH, ENVELOPES_LIBRARY_PATH})
      libraries.push_back(tamsel::testing::Canonical(path));
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(libraries).ok);
    ASSERT_EQ(StoreClassFactory<WebEnvelope>::GetClassObject(IID_OF(IClassFactory),
                                                             reinterpret_cast<void**>(&factory_)),
              S_OK);
    ASSERT_EQ(CoRegisterClassObject(CLSID_WebEnvelope, factory_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &webCookie_),
              S_OK);
    SetClippingsRoot(Clips());
    CaptureSession::DefaultBudget() = CaptureSession::Budget();
  }
  void TearDown() override {
    CoRevokeClassObject(webCookie_);
    if (factory_) factory_->Release();
    CaptureSession::DefaultBudget() = CaptureSession::Budget();
    CuratorTest::TearDown();
  }

  std::string Clips() const { return home() + "/Clips"; }
  static void SetRegistryValue(const char* key, const char* name, const std::string& value) {
    RegistryKey opened;
    opened.CreatePath(key, KEY_ALL_ACCESS);
    opened.SetString(name, value);
  }
  static void SetClippingsRoot(const std::string& path) {
    SetRegistryValue("HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings",
                     "Path", path);
  }

  // A new object in "Web Envelope", with its envelope.
  static Web NewWeb(const char* name = nullptr) {
    Web web;
    web.item = NewObjectIn(ArkID_WebEnvelope);
    web.id = IdOf(web.item);
    if (name) Name(web.item, name);
    web.envelope = web.As<IWebEnvelope>();
    EXPECT_FALSE(web.envelope.IsEmpty());
    return web;
  }
  static Web OpenWeb(const GUID& id) {
    Web web;
    web.item = Opened(id);
    web.id = id;
    web.envelope = web.As<IWebEnvelope>();
    return web;
  }
  static void Name(IPelItem* item, const char* name) {
    ASSERT_EQ(item->AggregateHandler(ArkID_Name, -1, IID_OF(IName)), S_OK);
    Face<IName> names;
    ASSERT_EQ(item->QueryInterface(IID_OF(IName), reinterpret_cast<void**>(&names.p)), S_OK);
    std::string text = name;
    ASSERT_EQ(names->WriteName(text.data()), S_OK);
  }
  // A web whose page, titled with its name, is written under the clippings root (in a folder of
  // that name).
  Web CapturedWeb(const char* name, const std::string& source) {
    const std::string page =
        "<html><head><title>" + std::string(name) + "</title></head><body>Hello</body></html>";
    Web web = NewWeb(name);
    EXPECT_EQ(web->SetSourceUrl(source.c_str()), S_OK);
    EXPECT_EQ(web->SetLinkOnly(FALSE), S_OK);
    EXPECT_EQ(web->SetRootLookupURI("internal:WEBCLIP_ROOTURI"), S_OK);
    EXPECT_EQ(web->CreatePageFile(page.c_str(), "index.htm", TRUE), S_OK);
    EXPECT_EQ(web.Commit(), S_OK);
    return web;
  }
  // Drops what the envelope holds unstored, as a revert of the object does.
  static void RevertEnvelope(const Web& web) {
    Face<IObjectPropEvents> events = web.As<IObjectPropEvents>();
    ASSERT_FALSE(events.IsEmpty());
    EXPECT_EQ(events->OnPropChange(web.id, GUID_NULL), S_OK);
  }
  static std::string Folder(const Web& web) {
    return Text([&](char** out) { return web->GetLocalFolder(out); });
  }
  static std::string IndexURI(const Web& web) {
    return Text([&](char** out) { return web->GetIndexURI(out); });
  }

  // The raw bytes of a stored property; "<absent>" when there is none.
  std::string Raw(const GUID& id, const GUID& property) {
    Face<IPropertySet> set;
    if (FAILED(curator_->PersistenceManager()->OpenObject(nullptr, id, &set.p)))
      return "<no object>";
    Face<IProperty> opened;
    if (FAILED(set->OpenProperty(property, &opened.p))) return "<absent>";
    std::string bytes;
    char chunk[256];
    ULONG got = 0;
    while (SUCCEEDED(opened->Read(chunk, sizeof chunk, &got)) && got > 0) bytes.append(chunk, got);
    return bytes;
  }
  // A string in its stored form: a 32-bit length, then the bytes.
  static std::string Stored(const std::string& text) {
    const uint32_t size = static_cast<uint32_t>(text.size());
    return std::string(reinterpret_cast<const char*>(&size), 4) + text;
  }

  // The objects an index lists under the name, and the names it lists for the object.
  std::vector<GUID> IdsOf(const GUID& index, const std::string& name) {
    Face<IStringToGuidMap> map = Index(index);
    IObjectEnum* ids = nullptr;
    if (!map.p || FAILED(map->ListIDs(name.c_str(), &ids))) return {};
    return Drain(ids);
  }
  std::vector<std::string> NamesOf(const GUID& index, const GUID& id) {
    std::vector<std::string> names;
    Face<IStringToGuidMap> map = Index(index);
    IStringEnum* listed = nullptr;
    if (!map.p || FAILED(map->ListNames(id, &listed))) return names;
    while (listed->HasMore() == S_OK) {
      char* name = nullptr;
      if (FAILED(listed->GetNext(&name))) break;
      names.push_back(name ? name : "");
      CoTaskMemFree(name);
    }
    listed->Release();
    return names;
  }
  // The property changes announced for the object, in order.
  std::vector<GUID> ChangesOf(const GUID& id) {
    std::vector<GUID> changes;
    for (const auto& fired : host_.fired)
      if (fired.kind == curator::ChangeKind::PropChange && fired.id == id &&
          fired.at == ArkID_WebEnvelope)
        changes.push_back(fired.propertyID);
    return changes;
  }

  IClassFactory* factory_ = nullptr;
  DWORD webCookie_ = 0;
};

}  // namespace envelopetest
