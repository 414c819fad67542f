// Writing a property whole (ReplacePropertyBytes, client/PropertyBytes.h). Every write to a
// property of the store is made durable at once (the object file is written back), so a value is
// put together in memory and written in one piece.
#pragma once

#include <string>

#include "client/PropertyBytes.h"
#include "platform/com/stream.h"
#include "store/interfaces/TypedHandlers.h"

namespace curator {

// The stream form of the list as the GUID handler writes it (IGuidHandler::ListToStream).
HRESULT ListStreamBytes(IGuidHandler* handler, IGuidList* list, std::string* bytes);

}  // namespace curator
