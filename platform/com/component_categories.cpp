/*
 * Serves component categories straight from the registry, keeping no copy of its own. Registering
 * writes category keys under a class key, and a question about a class lists those keys again and
 * compares them with the caller's arrays. The class object handed out at the end leads to one
 * manager for the process, whose two interfaces share the helpers above it. Key closes each
 * registry handle on every way out of these functions.
 */
#include "platform/com/component_categories.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/builtin_class_object.h"
#include "platform/com/com.h"
#include "platform/com/list_enum.h"
#include "platform/registry/registry.h"

// Must stand before the first use of ListEnum with GUID items, since a specialisation has to be
// declared before it would be instantiated. A GUID is a plain value, so there is no interface
// pointer to report.
template <>
struct ListEnumItem<GUID> {
  static IUnknown* Held(const GUID&) { return nullptr; }
};

namespace {

constexpr char kImplemented[] = "Implemented Categories";
constexpr char kRequired[] = "Required Categories";

// An open key that closes itself.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  // Call Open or Create at most once on a Key: a second success would overwrite key_ and the first
  // handle would never be closed.
  bool Open(HKEY parent, const std::string& path, REGSAM access = KEY_READ) {
    return RegOpenKeyEx(parent, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  bool Create(HKEY parent, const std::string& path) {
    return RegCreateKeyEx(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY Handle() const { return key_; }

  // The subkey names, in the view's order.
  std::vector<std::string> Subkeys() const {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      // Reset on each pass, because the call takes the buffer's size in and gives the name's
      // length back in the same variable.
      DWORD size = sizeof name;
      const LONG rc = RegEnumKeyEx(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_MORE_DATA) continue;  // no GUID is that long
      if (rc != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    return names;
  }
  // Also false when the query itself fails, so UnmarkClass deletes the list key only when it is
  // known to hold nothing.
  bool Empty() const {
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKey(key_, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                           nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
  }

 private:
  HKEY key_ = nullptr;
};

std::string ClassKeyPath(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// The categories a class lists under `list`.
std::vector<CATID> ListedCategories(REFCLSID clsid, const char* list) {
  std::vector<CATID> catids;
  Key key;
  // A class without this list yields an empty result, the same as a list with no entries.
  if (!key.Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid) + "\\" + list)) return catids;
  for (const std::string& name : key.Subkeys()) {
    GUID catid;
    // Subkeys whose names are not GUIDs are passed over rather than treated as errors.
    if (ParseGuid(name, catid)) catids.push_back(catid);
  }
  return catids;
}

bool Contains(ULONG count, const CATID catids[], REFCATID catid) {
  for (ULONG i = 0; i < count; ++i)
    if (catids[i] == catid) return true;
  return false;
}

// Both tests must pass. Take a class that implements A and requires R: asked with implemented {A,
// B} and required {R} it passes, since one match is enough; with a required count of 0 it fails,
// since R is not in the empty list.
bool IsOfCategories(REFCLSID clsid, ULONG implementedCount, const CATID implemented[],
                    ULONG requiredCount, const CATID required[]) {
  if (implementedCount != kAnyCategories) {
    // An implementedCount of 0 matches nothing, so every class fails here; only kAnyCategories
    // skips the test.
    bool any = false;
    for (const CATID& catid : ListedCategories(clsid, kImplemented))
      any = any || Contains(implementedCount, implemented, catid);
    if (!any) return false;
  }
  if (requiredCount != kAnyCategories)
    for (const CATID& catid : ListedCategories(clsid, kRequired))
      if (!Contains(requiredCount, required, catid)) return false;
  return true;
}

// Guards the loops in Contains: a NULL array is accepted only when its count is 0 or
// kAnyCategories, the cases in which it is not indexed.
bool ListsAreReadable(ULONG implementedCount, const CATID implemented[], ULONG requiredCount,
                      const CATID required[]) {
  return (implementedCount == kAnyCategories || implementedCount == 0 || implemented) &&
         (requiredCount == kAnyCategories || requiredCount == 0 || required);
}

// Creating the deepest key also makes the missing class and list keys above it. A failure part way
// leaves the earlier marks in place; repeating the call is harmless, as creating an existing key
// just opens it.
HRESULT MarkClass(REFCLSID clsid, const char* list, ULONG count, const CATID catids[]) {
  if (count && !catids) return E_INVALIDARG;
  for (ULONG i = 0; i < count; ++i) {
    Key mark;
    if (!mark.Create(HKEY_CLASSES_ROOT,
                     ClassKeyPath(clsid) + "\\" + list + "\\" + GuidToString(catids[i])))
      return E_FAIL;
  }
  return S_OK;
}

HRESULT UnmarkClass(REFCLSID clsid, const char* list, ULONG count, const CATID catids[]) {
  if (count && !catids) return E_INVALIDARG;
  Key listKey;
  // Without the list there are no marks to remove, which counts as success.
  if (!listKey.Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid) + "\\" + list, KEY_ALL_ACCESS))
    return S_OK;
  for (ULONG i = 0; i < count; ++i) {
    const LONG rc = SHDeleteKey(listKey.Handle(), GuidToString(catids[i]).c_str());
    // A category that was not marked, or appears twice in catids, gives ERROR_FILE_NOT_FOUND and
    // does not stop the rest.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return E_FAIL;
  }
  // The list may still hold other categories or values, and then it stays. Deletion goes through
  // the parent, so the class key is opened here.
  if (listKey.Empty()) {
    Key classKey;
    if (classKey.Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid), KEY_ALL_ACCESS))
      RegDeleteKey(classKey.Handle(), list);
  }
  return S_OK;
}

class CategoriesManager final : public ICatRegister, public ICatInformation {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // Both bases derive from IUnknown, so one must be chosen: IUnknown is always answered through
    // ICatRegister, which keeps the object's identity pointer the same whichever interface is
    // asked.
    if (iid == IID_IUnknown || iid == IID_OF(ICatRegister)) {
      *ppv = static_cast<ICatRegister*>(this);
    } else if (iid == IID_OF(ICatInformation)) {
      *ppv = static_cast<ICatInformation*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // One object for the process, never deleted.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  // ICatRegister
  HRESULT RegisterCategories(ULONG count, CATEGORYINFO infos[]) override {
    if (count && !infos) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i) {
      Key category;
      if (!category.Create(HKEY_CLASSES_ROOT,
                           "Component Categories\\" + GuidToString(infos[i].catid)))
        return E_FAIL;
      char locale[16];
      // The locale names the value, in lower-case hex without padding: 0x0409 becomes "409".
      // Descriptions for several locales thus sit side by side in one category key, and
      // registering the same locale again replaces its text.
      std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(infos[i].lcid));
      // The description may fill all 128 bytes with no terminator, so the length is bounded by the
      // array; the string then supplies the NUL that the size + 1 below writes.
      const std::string text(infos[i].szDescription,
                             strnlen(infos[i].szDescription, sizeof infos[i].szDescription));
      if (RegSetValueEx(category.Handle(), locale, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
        return E_FAIL;
    }
    return S_OK;
  }
  HRESULT UnRegisterCategories(ULONG count, CATID catids[]) override {
    if (count && !catids) return E_INVALIDARG;
    Key categories;
    // With no "Component Categories" key nothing is registered, so there is nothing to remove.
    if (!categories.Open(HKEY_CLASSES_ROOT, "Component Categories", KEY_ALL_ACCESS)) return S_OK;
    for (ULONG i = 0; i < count; ++i) {
      const LONG rc = SHDeleteKey(categories.Handle(), GuidToString(catids[i]).c_str());
      if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return E_FAIL;
    }
    return S_OK;
  }
  HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID catids[]) override {
    return MarkClass(clsid, kImplemented, count, catids);
  }
  HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID catids[]) override {
    return UnmarkClass(clsid, kImplemented, count, catids);
  }
  HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID catids[]) override {
    return MarkClass(clsid, kRequired, count, catids);
  }
  HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID catids[]) override {
    return UnmarkClass(clsid, kRequired, count, catids);
  }

  // ICatInformation
  HRESULT EnumCategories(LCID, IEnumCATEGORYINFO** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetCategoryDesc(REFCATID, LCID, LPSTR* description) override {
    if (description) *description = nullptr;
    return E_NOTIMPL;
  }
  HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID implemented[],
                                  ULONG requiredCount, const CATID required[],
                                  IEnumCLSID** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!ListsAreReadable(implementedCount, implemented, requiredCount, required))
      return E_INVALIDARG;
    // Matches are gathered in full before the enumerator is made, so classes registered later do
    // not appear in it. With no match the caller still gets S_OK and an enumerator, over an empty
    // list.
    std::vector<GUID> classes;
    Key all;
    if (all.Open(HKEY_CLASSES_ROOT, "CLSID")) {
      for (const std::string& name : all.Subkeys()) {
        GUID clsid;
        if (ParseGuid(name, clsid) &&
            IsOfCategories(clsid, implementedCount, implemented, requiredCount, required))
          classes.push_back(clsid);
      }
    }
    *out = ListEnum<IEnumGUID, GUID>::Make(std::move(classes), nullptr);
    return S_OK;
  }
  HRESULT IsClassOfCategories(REFCLSID clsid, ULONG implementedCount, const CATID implemented[],
                              ULONG requiredCount, const CATID required[]) override {
    if (!ListsAreReadable(implementedCount, implemented, requiredCount, required))
      return E_INVALIDARG;
    // The class key itself is not looked for: an unregistered class has empty lists, so it passes
    // when implementedCount is kAnyCategories.
    return IsOfCategories(clsid, implementedCount, implemented, requiredCount, required) ? S_OK
                                                                                         : S_FALSE;
  }
  HRESULT EnumImplCategoriesOfClass(REFCLSID, IEnumCATID** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT EnumReqCategoriesOfClass(REFCLSID, IEnumCATID** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

// Made on first use and left on the heap, so pointers held by clients stay valid even while static
// objects are destroyed at exit. This is why AddRef and Release can answer constants.
CategoriesManager& TheManager() {
  static CategoriesManager* manager = new CategoriesManager;
  return *manager;
}

}  // namespace

HRESULT GetComponentCategoriesClassObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The factory receives a function, not the object, so the manager is not made until
  // CreateInstance is called. The cast picks the same IUnknown that QueryInterface answers.
  static BuiltinClassObject factory(
      []() -> IUnknown* { return static_cast<ICatRegister*>(&TheManager()); });
  return factory.QueryInterface(riid, ppv);
}
