#include "client/MappedWebs.h"

#include "Common/PathText.h"
#include "envelopes/interfaces/Envelopes.h"

bool MappedWebs::Bind() {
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
