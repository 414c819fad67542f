// ProgIDs and class ids, both ways: HKEY_CLASSES_ROOT\<ProgID>\CLSID names the class,
// HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID names the ProgID.
#include <cstring>
#include <string>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/registry_text.h"

HRESULT CLSIDFromProgID(LPCSTR progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  CLSID found{};
  // A ProgID is one key name; a backslash would reach some other key.
  bool isKeyName = *progId && !std::strchr(progId, '\\');
  if (!isKeyName) return CO_E_CLASSSTRING;
  std::optional<std::string> text =
      ReadRegistryText(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", nullptr);
  if (!text || !ParseGuid(*text, found)) return CO_E_CLASSSTRING;
  *clsid = found;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPSTR* progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  std::optional<std::string> text =
      ReadRegistryText(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\ProgID", nullptr);
  if (!text || text->empty()) return REGDB_E_CLASSNOTREG;
  *progId = CoTaskStrDup(text->c_str());
  return *progId ? S_OK : E_OUTOFMEMORY;
}
