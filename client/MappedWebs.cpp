/*
 * Looks up, changes and saves entries of the wrapped webs index, each public method going through
 * Bind, which attaches map_ on demand.
 */
#include "client/MappedWebs.h"

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "envelopes/interfaces/Envelopes.h"

bool MappedWebs::Bind() {
  // Tested on every call, so an attach that failed is tried again by the next one.
  if (!map_.IsBound()) map_.Attach(guid(ArkID_WebsWrapped));
  return map_.IsBound();
}

guid MappedWebs::Find(std::string_view text) {
  if (text.empty() || !Bind()) return guid(GUID_NULL);
  return map_.FindFirst(PathText::ToUrl(text).c_str());
}

std::string MappedWebs::GetMappedPath(const GUID& id) {
  if (!Bind()) return {};
  return map_.FirstName(id);
}

HRESULT MappedWebs::Update(const std::string& oldName, const std::string& newName, const GUID& id) {
  // Stays E_FAIL when the index cannot be bound, so that case is reported below like a refused
  // change.
  HRESULT hr = E_FAIL;
  if (Bind()) {
    hr = newName.empty() ? map_.Map()->Unmap(oldName.c_str(), id)
                         : map_.Map()->Rename(oldName.c_str(), newName.c_str(), id);
  }
  if (FAILED(hr))
    REPORT_COM_FAILURE("MappedWebs::Update: p->Update (%s,%s,%s) failed with 0x%08lx.",
                       oldName.c_str(), newName.c_str(), guid(id).AsString().c_str(),
                       static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return hr;
}

HRESULT MappedWebs::Commit() { return Bind() ? map_.Commit() : E_FAIL; }
