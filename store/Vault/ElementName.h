// The names under which an object's root storage keeps the elements its clients name: every "{"
// and "}" removed, then cut to the first 30 bytes of the UTF-8 form (never inside a character).
// A property named by the braced GUID text {9AA3A400-0ACF-11D3-BD4B-00C0F01CA6A0} is stored as
// "9AA3A400-0ACF-11D3-BD4B-00C0F0"; two names that agree in those 30 bytes name one element.
#pragma once

#include <string>

#include "platform/base/types.h"

constexpr size_t kStoredNameBytes = 30;

std::u16string StoredElementName(LPCOLESTR name);
// The same for a name of ASCII characters only (every GUID's text), written terminated into out
// (room for kStoredNameBytes + 1 units); false, with out undefined, for any other name.
bool StoredAsciiName(LPCOLESTR name, char16_t* out);
