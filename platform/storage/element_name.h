// Element names: what a caller may pass, and the order of names in a storage.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace tamsel::storage {

// Takes a caller's name: 1 to 31 UTF-16 units, none of them '/', '\\', ':' or '!'.
// STG_E_INVALIDNAME otherwise (also for NULL).
HRESULT TakeElementName(LPCOLESTR name, std::u16string* out);
// The same check, giving the name in place (valid as long as the caller's name).
HRESULT ViewElementName(LPCOLESTR name, std::u16string_view* out);

// The order of names in a storage: the shorter name first; names of one length unit by unit,
// each upper-cased. 0 means the two names address the same element.
int CompareElementNames(std::u16string_view a, std::u16string_view b);

}  // namespace tamsel::storage
