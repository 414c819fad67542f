// The task allocator: memory that crosses an interface boundary (out-strings, out-arrays) is
// allocated here by the callee and freed by the caller, whichever module each of them lives in.
#pragma once

#include "platform/base/types.h"

void* CoTaskMemAlloc(SIZE_T size);
void* CoTaskMemRealloc(void* block, SIZE_T size);
void CoTaskMemFree(void* block);

// A task-allocated, zero-terminated copy of text (NULL when text is NULL or memory is short).
char* CoTaskStrDup(const char* text);
