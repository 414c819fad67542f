// Writing a property whole. Every write to a property of the store is made durable at once (the
// object file is written back), so a value is put together in memory and written in one piece.
#pragma once

#include <string>

#include "platform/com/stream.h"
#include "store/interfaces/TypedHandlers.h"

namespace curator {

// The property holds exactly `bytes` afterwards (a longer earlier value is cut). The stream's
// failure, or E_FAIL for a short write.
HRESULT ReplacePropertyBytes(IStream* property, const std::string& bytes);

// The stream form of the list as the GUID handler writes it (IGuidHandler::ListToStream).
HRESULT ListStreamBytes(IGuidHandler* handler, IGuidList* list, std::string* bytes);

}  // namespace curator
