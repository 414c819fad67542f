// StoreString: hands a string out of the index as task memory.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

// *out = a task-allocated, zero-terminated copy of text; the caller frees it. A NULL out is
// reported ("StoreString invalid destination") and answered with E_INVALIDARG; E_OUTOFMEMORY
// (NULL stored) when no memory is left.
HRESULT StoreString(std::string_view text, LPSTR* out);
