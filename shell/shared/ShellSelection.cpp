/*
 * Translates the file manager's raw structures into plain values for a menu handler: the selection
 * into paths, an invocation into an offset or a verb, and a string request into a filled buffer.
 * The functions share no state and can be called in any order.
 */
#include "shell/shared/ShellSelection.h"

#include <algorithm>
#include <cstring>

#include "platform/base/unicode.h"
#include "platform/ui/clipboard_formats.h"

namespace ShellSelection {

bool Files(IDataObject* data, std::vector<std::string>* files) {
  files->clear();
  if (!data) return true;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // Offering no file list is a normal, empty result; false is kept for a list that is offered but
  // cannot be read.
  if (data->QueryGetData(&format) != S_OK) return true;
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return false;
  bool read = medium.tymed == TYMED_HGLOBAL && medium.hGlobal;
  if (read) {
    // The whole list at once, each name whole however long.
    if (const void* block = GlobalLock(medium.hGlobal)) {
      *files = FilesOfDropFiles(
          std::string(static_cast<const char*>(block), GlobalSize(medium.hGlobal)));
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  return read;
}

bool IsCategoryFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name: "/a.category/notes" has its dot at 2 and
  // its slash at 11, so it does not match.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return EqualsNoCase(std::string_view(path).substr(dot + 1), "category");
}

Command CommandOf(const CMINVOKECOMMANDINFO* info) {
  Command command;
  if (!info) return command;
  const bool wide = (info->fMask & CMIC_MASK_UNICODE) && info->cbSize >= sizeof(CMINVOKECOMMANDINFOEX);
  // A wide verb wins over lpVerb. Without one, the narrow field decides, even in a wide record.
  if (wide) {
    const auto* ex = static_cast<const CMINVOKECOMMANDINFOEX*>(info);
    if (ex->lpVerbW && !IS_INTRESOURCE(ex->lpVerbW)) {
      command.verb = Utf16ToUtf8(ex->lpVerbW);
      return command;
    }
  }
  // A pointer value that fits in 16 bits is an offset, not an address, and must not be read as a
  // string.
  if (IS_INTRESOURCE(info->lpVerb))
    command.offset = static_cast<UINT>(reinterpret_cast<UINT_PTR>(info->lpVerb) & 0xFFFF);
  else
    command.verb = info->lpVerb;
  return command;
}

HRESULT CommandString(UINT_PTR offset, UINT kind, LPSTR buffer, UINT size, const char* verb,
                      const char* help) {
  if (offset != 0) return E_INVALIDARG;
  const char* text = nullptr;
  if (kind == GCS_VERBA || kind == GCS_VERBW) text = verb;
  if (kind == GCS_HELPTEXTA || kind == GCS_HELPTEXTW) text = help;
  if (!text || !buffer || size == 0) return S_OK;
  if (kind & GCS_UNICODE) {
    const std::u16string wide = Utf8ToUtf16(text);
    // `size` counts characters, terminator included: "Add" fits whole in 4, while 3 leaves "Ad".
    const size_t length = std::min<size_t>(wide.size(), size - 1);
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy_n(wide.data(), length, out);
    out[length] = 0;
  } else {
    const size_t length = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
  }
  return S_OK;
}

}  // namespace ShellSelection
