/*
 * Turns a directory entry into the STATSTG record that a caller receives, copying the name first
 * so that a failed allocation returns before other fields are filled.
 */
#include "platform/storage/stat_record.h"

#include <cstring>

#include "platform/base/taskmem.h"

namespace tamsel::storage {

LPOLESTR TaskCopy(std::u16string_view text) {
  // One unit more than the text, for the terminator: a 3-character name takes 4 OLECHARs.
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(OLECHAR));
  copy[text.size()] = 0;
  return copy;
}

HRESULT FillStat(const DirEntry& e, DWORD mode, DWORD flag, STATSTG* out) {
  *out = STATSTG{};
  if (!(flag & STATFLAG_NONAME)) {
    out->pwcsName = TaskCopy(e.name);
    if (!out->pwcsName) return STG_E_INSUFFICIENTMEMORY;
  }
  out->type = e.IsStream() ? STGTY_STREAM : STGTY_STORAGE;
  out->cbSize.QuadPart = e.IsStream() ? e.size : 0;
  out->mtime = e.modified;
  out->ctime = e.created;
  out->grfMode = mode;
  out->clsid = e.clsid;
  out->grfStateBits = e.stateBits;
  return S_OK;
}

}  // namespace tamsel::storage
