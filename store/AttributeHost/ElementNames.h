// The element that holds a property or a subset is named by the braced text of its GUID with the
// braces removed and cut to 30 characters, at every level of a set: the name an object's root
// storage stores for the braced text (store/Vault/ElementName.h), and one that fits the compound
// file's limit of 31 characters inside subsets too. Two GUIDs that agree in their first 30
// characters (all but the last six hexadecimal digits) name the same element.
#pragma once

#include "platform/base/guid.h"

// The name, held in place (no allocation).
struct ElementName {
  char16_t text[31];
  const char16_t* c_str() const { return text; }
};

ElementName ElementNameOf(const GUID& id);
