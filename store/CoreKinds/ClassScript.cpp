// The registry script of the library's classes.
#include <cstring>
#include <string>

#include "Common/COM/HandlerClasses.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/registry/registry.h"
#include "store/CoreKinds/CoreKindClasses.h"

namespace {

bool WriteText(const std::string& subKey, const char* name, const std::string& text) {
  HKEY key = nullptr;
  // Creates missing parent keys as well, so callers may write subkeys in any order. A null name in
  // the calls below means the key's default value.
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size of a REG_SZ value includes its terminating NUL, hence the + 1.
  LONG rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Answers an empty string when the key or value is missing, is not REG_SZ or does not fit the
// buffer.
std::string ReadText(const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  char text[64] = {};
  // One byte is held back so the text stays terminated. A braced GUID takes 38 characters plus
  // NUL, well within 63.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  // The stored size may or may not count a NUL; strnlen drops it in both cases.
  return std::string(text, strnlen(text, size));
}

std::string VersionedProgId(const CoreKindClass& c) { return std::string(c.progId) + ".1"; }

// The ProgID key, when it still names this class.
bool RemoveProgId(const std::string& progId, const CoreKindClass& c) {
  GUID named{};
  // A ProgID that now names another class, or whose CLSID does not parse, is left in place and
  // counts as success, so unregistering does not break whoever took it over.
  if (!ParseGuid(ReadText(progId + "\\CLSID"), named) || named != c.clsid) return true;
  LONG rc = SHDeleteKey(HKEY_CLASSES_ROOT, progId.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace

HRESULT RegisterCoreKindClass(const CoreKindClass& c) {
  const std::string versioned = VersionedProgId(c);
  const InprocClass inproc{c.clsid, c.description, "Apartment", nullptr};
  // The class key is written anew, without what an earlier registration left in it.
  UnregisterInprocClass(inproc);
  if (FAILED(RegisterInprocClass(inproc))) return SELFREG_E_CLASS;
  const std::string clsid = GuidToString(c.clsid);
  const std::string classKey = "CLSID\\" + clsid;
  // The chain stops at the first write that fails, and what was written before it stays in the
  // registry.
  bool ok = WriteText(classKey + "\\ProgID", nullptr, versioned) &&
            WriteText(classKey + "\\VersionIndependentProgID", nullptr, c.progId) &&
            WriteText(classKey + "\\TypeLib", nullptr, GuidToString(c.typeLib)) &&
            WriteText(versioned, nullptr, c.description) &&
            WriteText(versioned + "\\CLSID", nullptr, clsid) &&
            WriteText(c.progId, nullptr, c.description) &&
            WriteText(std::string(c.progId) + "\\CLSID", nullptr, clsid) &&
            WriteText(std::string(c.progId) + "\\CurVer", nullptr, versioned);
  if (!ok) return SELFREG_E_CLASS;
  // Every class of the library is a handler class.
  try {
    // Comes after the class key has been rebuilt, since the mark lives under that key and would be
    // removed with it. Exceptions are turned into a result here.
    MarkHandlerClass(c.clsid);
  } catch (...) {
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT UnregisterCoreKindClass(const CoreKindClass& c) {
  bool ok = RemoveProgId(VersionedProgId(c), c);
  // The call stands before && ok so that it runs even when an earlier removal failed; one failure
  // still decides the result.
  ok = RemoveProgId(c.progId, c) && ok;
  ok =
      SUCCEEDED(UnregisterInprocClass(InprocClass{c.clsid, c.description, nullptr, nullptr})) && ok;
  return ok ? S_OK : SELFREG_E_CLASS;
}
