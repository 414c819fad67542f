// A property of a stored object read or written whole: a value is put together in memory and
// written in one piece, and read in one piece before it is parsed.
#pragma once

#include <string>

#include "platform/com/stream.h"

// The property holds exactly `bytes` afterwards (a longer earlier value is cut). The stream's
// failure, or E_FAIL for a short write.
HRESULT ReplacePropertyBytes(IStream* property, const std::string& bytes);

// The property's bytes from its start to its end. The stream's failure; E_FAIL for a short read or
// a property longer than 4 GB.
HRESULT ReadPropertyBytes(IStream* property, std::string* bytes);
