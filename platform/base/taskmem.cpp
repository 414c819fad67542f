#include "platform/base/taskmem.h"

#include <cstdlib>
#include <cstring>

// One allocator for the whole process: platform/ is a shared library, so every module that
// links it allocates and frees through this very code.
void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

void* CoTaskMemRealloc(void* block, SIZE_T size) { return std::realloc(block, size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }

char* CoTaskStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(CoTaskMemAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
