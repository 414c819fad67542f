// Stand-ins for the file and web envelope handlers, for the tests of the object faces: handler
// classes aggregated into stored objects that answer IFileEnvelope and IWebEnvelope. The file
// envelope keeps its path through the object's file-path handler (so the index of file paths
// finds the object); the web envelope keeps its values in properties of the object, its pages
// in a folder per object under the data folder, and lists its folder URL in the index of wrapped
// webs. Its population entry point makes the stock envelope categories with these classes.
#include <ctime>
#include <string>

#include "Common/COM/ClassRegistration.h"
#include "Common/COM/CoTaskString.h"
#include "Common/COM/Face.h"
#include "Common/PathText.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "platform/base/userdirs.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

// Two handler classes live inside stored objects, and this module's entry points create them,
// register them and attach them to categories. An object hands its property set and id to
// SetObject, and later calls work on that pair. The file envelope stores nothing itself and passes
// paths to the object's filename handler. The web envelope reads and writes its values as raw
// properties, writes pages to disk in a folder derived from the id, and enters its folder URL in a
// string-to-id index. PellinRegister has to have run before that index can be found through its
// category.
constexpr CLSID CLSID_FakeFileEnvelope = MakeGuid("{FA4E0001-0A68-11D5-B3B2-0020781C2204}");
constexpr CLSID CLSID_FakeWebEnvelope = MakeGuid("{FA4E0002-0A68-11D5-B3B2-0020781C2204}");

// The web envelope's values, each a property of raw bytes (ids that differ in their first 30
// characters, which name the property's element).
constexpr GUID kFolderProp = MakeGuid("{FA4E1001-0000-4000-8000-000000000000}");
constexpr GUID kSourceProp = MakeGuid("{FA4E1002-0000-4000-8000-000000000000}");
constexpr GUID kRootLookupProp = MakeGuid("{FA4E1003-0000-4000-8000-000000000000}");
constexpr GUID kLinkOnlyProp = MakeGuid("{FA4E1004-0000-4000-8000-000000000000}");
constexpr GUID kOverwriteProp = MakeGuid("{FA4E1005-0000-4000-8000-000000000000}");
constexpr GUID kTimeProp = MakeGuid("{FA4E1006-0000-4000-8000-000000000000}");
constexpr GUID kSyncsProp = MakeGuid("{FA4E1007-0000-4000-8000-000000000000}");

// Gives the caller its own task-memory copy, which the caller must free. An unset value arrives
// here as an empty string and still returns S_OK, so callers tell "not set" by the text and not by
// the result.
HRESULT CopyOut(const std::string& text, char** out) {
  if (!out) return E_INVALIDARG;
  *out = CoTaskStrDup(text.c_str());
  return S_OK;
}

// What a handler keeps of its object: its property set and id, and values as raw properties.
class Bound {
 public:
  // Until this has run, Get answers an empty string and Put does nothing, and neither reports an
  // error.
  HRESULT Bind(IPropertySet* set, GUID id) {
    set_ = set;
    id_ = id;
    return S_OK;
  }

 protected:
  // A property that is missing, cannot be opened or holds no bytes gives the same empty string.
  // The flags below rely on this, because "off" is stored as an empty value.
  std::string Get(const GUID& prop) {
    Face<IProperty> property;
    if (!set_.p || FAILED(set_->OpenProperty(prop, &property.p)) || !property.p) return {};
    // Reading has to start at the first byte wherever the stream's position was left.
    property->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string bytes;
    char chunk[512];
    ULONG got = 0;
    // Reads until a call fails or yields no bytes, so a value may be longer than the buffer: 1200
    // bytes can come as 512, 512 and 176. After a failed read the bytes gathered so far are still
    // returned.
    while (SUCCEEDED(property->Read(chunk, sizeof chunk, &got)) && got > 0)
      bytes.append(chunk, got);
    return bytes;
  }
  void Put(const GUID& prop, const std::string& bytes) {
    Face<IProperty> property;
    if (!set_.p || FAILED(set_->OpenOrCreateProp(prop, &property.p)) || !property.p) return;
    // The old value is cut to nothing first. Otherwise "xy" written over "abcdef" would read back
    // as "xycdef".
    property->SetSize(ULARGE_INTEGER{});
    property->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG written = 0;
    property->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }

  Face<IPropertySet> set_;
  GUID id_ = GUID_NULL;
};

class FakeFileEnvelope final : public Aggregatable<IFileEnvelope, IPelPersist>, public Bound {
 public:
  explicit FakeFileEnvelope(IUnknown* outer) : Aggregatable(outer) {}
  HRESULT SetObject(IPropertySet* set, GUID id) override { return Bind(set, id); }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

  HRESULT SetPath(const char* path) override {
    Face<IFilename> files = Files();
    if (!files.p) return E_FAIL;
    // A null path is written as an empty one. The local string gives WritePath a writable buffer
    // that lives until the call returns.
    std::string text = path ? path : "";
    return files->WritePath(PropID_FilePath, text.data());
  }
  HRESULT GetPath(char** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    Face<IFilename> files = Files();
    return files.p ? files->ReadPath(PropID_FilePath, out) : E_FAIL;
  }

 private:
  // The object's file-path handler, through the object this handler is part of.
  Face<IFilename> Files() {
    Face<IPelItem> item;
    Face<IFilename> files;
    if (FAILED(QueryInterface(IID_OF(IPelItem), reinterpret_cast<void**>(&item.p)))) return files;
    // The result is not looked at, since the query that follows decides: if the object does not
    // answer IFilename after this, the caller gets an empty Face and returns E_FAIL.
    item->AggregateHandler(ArkID_Filename, -1, IID_OF(IFilename));
    if (FAILED(item->QueryInterface(IID_OF(IFilename), reinterpret_cast<void**>(&files.p))))
      files.p = nullptr;
    return files;
  }
};

class FakeWebEnvelope final : public Aggregatable<IWebEnvelope, IPelPersist>, public Bound {
 public:
  explicit FakeWebEnvelope(IUnknown* outer) : Aggregatable(outer) {}
  HRESULT SetObject(IPropertySet* set, GUID id) override { return Bind(set, id); }
  // Put writes straight into the object's properties, so no pending state exists to commit or to
  // take back. Revert's S_FALSE still counts as success under SUCCEEDED.
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

  HRESULT SetFolderPath(const char* path) override {
    if (!path) return S_OK;
    // The old URL must be read before Put replaces it, because it is the key to remove from the
    // index. Moving from folder A to folder B unmaps A and maps B for this id, while an unchanged
    // folder returns early and leaves the index alone.
    const std::string old = Get(kFolderProp), url = PathText::ToUrl(path);
    if (url == old) return S_OK;
    Put(kFolderProp, url);
    // The index is optional here: without it the property has still changed and the call returns
    // S_OK.
    Face<IStringToGuidMap> webs = WrappedWebs();
    if (webs.p && !old.empty()) webs->Unmap(old.c_str(), id_);
    if (webs.p && !url.empty()) webs->Map(url.c_str(), id_);
    return S_OK;
  }
  HRESULT GetFolderPath(char** out) override { return CopyOut(Get(kFolderProp), out); }
  HRESULT IsFolderPath(const char* path) override {
    if (!path) return E_INVALIDARG;
    // Both sides are compared in URL form, as SetFolderPath stores it. "No" is S_FALSE, which
    // passes SUCCEEDED, so callers must compare with S_OK.
    return PathText::ToUrl(path) == Get(kFolderProp) ? S_OK : S_FALSE;
  }
  HRESULT SetSourceUrl(const char* url) override {
    // Text that is already a URL is kept as given, and anything else is turned into one as a path.
    if (url) Put(kSourceProp, PathText::IsUrl(url) ? url : PathText::ToUrl(url));
    return S_OK;
  }
  HRESULT GetSourceUrl(char** out) override { return CopyOut(Get(kSourceProp), out); }
  HRESULT SetRootLookupURI(const char* uri) override {
    if (uri) Put(kRootLookupProp, uri);
    return S_OK;
  }
  HRESULT ClearRootLookupURI() override {
    Put(kRootLookupProp, "");
    return S_OK;
  }
  HRESULT GetRootLookupURI(char** out) override { return CopyOut(Get(kRootLookupProp), out); }
  HRESULT CreatePageFile(const char* content, const char* fileName, BOOL overwrite) override {
    // A name with a slash, such as "sub/a.htm", is refused, as pages lie directly in the object's
    // folder.
    if (!content || !fileName || std::string(fileName).find('/') != std::string::npos)
      return E_FAIL;
    const std::string file = Folder() + "/" + fileName;
    // Checked before anything is written, so a refused page leaves both the existing file and the
    // time stamp as they were. The code has its top bit set and therefore counts as a failure.
    if (!overwrite && PathFileExists(file.c_str())) return 0x80008004;
    // The folder comes into being with the first page.
    if (!CreateDirectories(Folder()) || !WriteFileAtomically(file, content)) return E_FAIL;
    return StampTime();
  }
  HRESULT GetLocalFolder(char** out) override { return CopyOut(Folder(), out); }
  // A link-only envelope answers its source URL, any other the URL of index.htm in its local
  // folder. Nothing checks that this page has been written.
  HRESULT GetIndexURI(char** out) override {
    return CopyOut(
        IsLinkOnly() == S_OK ? Get(kSourceProp) : PathText::ToUrl(Folder() + "/index.htm"), out);
  }
  HRESULT GetBaseURI(char** out) override { return GetIndexURI(out); }
  HRESULT SetCallerFlag(BOOL) override { return S_OK; }
  HRESULT SetLinkOnly(BOOL value) override {
    Put(kLinkOnlyProp, value ? "1" : "");
    return S_OK;
  }
  HRESULT SetOverwriteOnSync(BOOL value) override {
    // Just the value 1 turns this on; 2 or -1 stores "off", whereas SetLinkOnly takes any nonzero
    // value as on.
    Put(kOverwriteProp, value == 1 ? "1" : "");
    return S_OK;
  }
  HRESULT IsLinkOnly() override { return Get(kLinkOnlyProp).empty() ? S_FALSE : S_OK; }
  HRESULT IsOverwriteOnSync() override { return Get(kOverwriteProp).empty() ? S_FALSE : S_OK; }
  // Counts the synchronisations, noting whether each could overwrite: "o" or "-".
  HRESULT SyncWithSource() override {
    // Appends one character per call: a sync with overwriting off, then one with it on, leaves
    // "-o".
    Put(kSyncsProp, Get(kSyncsProp) + (IsOverwriteOnSync() == S_OK ? "o" : "-"));
    return S_OK;
  }
  HRESULT StampTime() override {
    Put(kTimeProp, std::to_string(static_cast<long long>(time(nullptr))));
    return S_OK;
  }
  HRESULT GetTime(LONG* out) override {
    if (!out) return E_INVALIDARG;
    // Zero means never stamped. The number parsed here is the decimal text that StampTime wrote.
    const std::string stamp = Get(kTimeProp);
    *out = stamp.empty() ? 0 : static_cast<LONG>(std::stoll(stamp));
    return S_OK;
  }

 private:
  // Depends on the id alone, so SetFolderPath does not move the pages.
  std::string Folder() const { return DataFolder() + "/clips/" + GuidToString(id_); }
  static Face<IStringToGuidMap> WrappedWebs() {
    Face<IStringToGuidMap> webs;
    Face<ICurator> server;
    Face<ICategory> holder;
    // The steps run in order and stop at the first failure, which gives an empty Face. The last
    // one succeeds only if the category answers IStringToGuidMap, for which PellinRegister adds
    // the map handler to it.
    if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                                reinterpret_cast<void**>(&server.p))) ||
        FAILED(server->GetCategoryIDed(ArkID_WebsWrapped, &holder.p)) ||
        FAILED(holder->QueryInterface(IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&webs.p))))
      webs.p = nullptr;
    return webs;
  }
};

// A category of the root with the handler class.
HRESULT MakeStockCategory(ICurator* server, const GUID& id, const char* name,
                          const CLSID& handler) {
  Face<ICategory> root, category;
  HRESULT hr = server->GetRootCategory(&root.p);
  if (FAILED(hr)) return hr;
  // Any failed lookup is taken to mean the category does not exist yet.
  if (FAILED(server->GetCategoryIDed(id, &category.p))) {
    category.p = nullptr;
    hr = root->CreateSubcatIDed(id, &category.p);
    if (FAILED(hr)) return hr;
    category->SetName(name);
  }
  // Reached for found and new categories alike, so an existing one gets the handler too but keeps
  // its name.
  return category->AddHandler(handler);
}

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_FakeFileEnvelope)
    return ClassFactory<FakeFileEnvelope>::GetClassObject(riid, ppv);
  if (clsid == CLSID_FakeWebEnvelope)
    return ClassFactory<FakeWebEnvelope>::GetClassObject(riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  // Exceptions must not leave an exported COM entry point, so whatever is thrown becomes
  // E_UNEXPECTED and ends the loop.
  try {
    for (const CLSID& clsid : {CLSID_FakeFileEnvelope, CLSID_FakeWebEnvelope}) {
      ClassRegistration registration(clsid, KEY_ALL_ACCESS);
      registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
      registration.RegisterHandlerClass();
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return 0x1000; }

// "File Envelope" and "Web Envelope" with their handlers, and "Wrapped Folders/Webs" with its
// index.
TAMSEL_EXPORT LONG PellinRegister() {
  Face<ICurator> server;
  if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                              reinterpret_cast<void**>(&server.p))))
    return -1;
  // Stops at the first failure and returns -1; categories made before it stay.
  if (FAILED(
          MakeStockCategory(server, ArkID_FileEnvelope, "File Envelope", CLSID_FakeFileEnvelope)) ||
      FAILED(MakeStockCategory(server, ArkID_WebEnvelope, "Web Envelope", CLSID_FakeWebEnvelope)) ||
      FAILED(MakeStockCategory(server, ArkID_WebsWrapped, "Wrapped Folders/Webs",
                               CLSID_StringToGuidMap)))
    return -1;
  return 0;
}
