// A property read or written whole: the stored cache is put together in memory and written in one
// piece, and read in one piece before it is parsed.
#pragma once

#include <string>

#include "platform/com/stream.h"

// The property's bytes from its start to its end. The stream's failure; E_FAIL for a short read.
HRESULT ReadPropertyImage(IStream* property, std::string* bytes);
// The property holds exactly `bytes` afterwards (a longer earlier value is cut). The stream's
// failure, or E_FAIL for a short write.
HRESULT WritePropertyImage(IStream* property, const std::string& bytes);
