// Which class handles a URL scheme: HKEY_CLASSES_ROOT\PROTOCOLS\Handler\<scheme>, value "CLSID"
// (the class id in braced form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// The scheme of a URL, lower-case: the text before the first ':' when it is a scheme name (a
// letter, then letters, digits, '+', '-' or '.'); empty when the URL has none.
std::string UrlScheme(std::string_view url);

// The handler class of the scheme. INET_E_UNKNOWN_PROTOCOL (and CLSID_NULL) when the scheme is
// no scheme name, has no handler key, or its "CLSID" value is missing or no class id.
HRESULT FindProtocolHandler(std::string_view scheme, CLSID* clsid);

// Every scheme with a handler key whose name is a scheme name, lower-case, sorted.
std::vector<std::string> RegisteredProtocolSchemes();
