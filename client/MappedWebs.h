// MappedWebs: lookups in the index of wrapped web folders and pages ("Wrapped Folders/Webs"),
// which lists each by its URL form (PathText::ToUrl) with its object. The index is bound on first
// use; while it cannot be bound every lookup gives its empty result.
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/guid.h"
#include "client/StringToGuidMapFace.h"

class MappedWebs {
 public:
  // The first object listed under the text's URL form; GUID_NULL when none.
  guid Find(std::string_view text);
  // The first URL listed for the object, as stored; empty when none.
  std::string GetMappedPath(const GUID& id);
  // Moves the object's entry from oldName to newName (both as they are to be stored); an empty
  // newName only removes it. A failure is reported ("MappedWebs::Update: p->Update (%s,%s,%s)
  // failed with 0x%08lx."). E_FAIL when the index cannot be bound; else the index's answer.
  HRESULT Update(const std::string& oldName, const std::string& newName, const GUID& id);
  // Writes the index; E_FAIL when it cannot be bound.
  HRESULT Commit();

 private:
  bool Bind();
  StringToGuidMapFace map_;
};
