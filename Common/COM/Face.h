// Face: the holder of one interface pointer. Copying adds a reference, assignment releases the
// old one, destruction releases it. A Release that throws is swallowed and reported as the
// failed assertion "p==NULL".
#pragma once

#include <utility>

#include "Common/ReportMacros.h"
#include "platform/com/unknown.h"

template <class I>
class Face {
 public:
  Face() = default;
  // Adds a reference.
  explicit Face(I* raw) : p(raw) {
    if (p) p->AddRef();
  }
  Face(const Face& other) : p(other.p) {
    if (p) p->AddRef();
  }
  Face(Face&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  Face& operator=(const Face& other) { return *this = other.p; }
  Face& operator=(Face&& other) noexcept {
    if (this != &other) {
      Release();
      p = std::exchange(other.p, nullptr);
    }
    return *this;
  }
  // Adds the new reference, then releases the old one.
  Face& operator=(I* raw) {
    if (raw) raw->AddRef();
    Release();
    p = raw;
    return *this;
  }
  ~Face() { Release(); }

  // Releases the held pointer (if any) and empties the face.
  void Release() {
    if (!p) return;
    try {
      p->Release();
      p = NULL;
    } catch (...) {
    }
    // The expression's text is the report's text.
    // clang-format off
    REPORT_ASSERT(p==NULL);
    // clang-format on
    p = nullptr;
  }

  bool IsEmpty() const { return p == nullptr; }
  I* operator->() const { return p; }
  operator I*() const { return p; }

  I* p = nullptr;
};

// The source's interface I in a face; an empty face, nothing reported, when the source is NULL
// or does not answer it.
template <class I>
Face<I> QueryFace(IUnknown* source) {
  Face<I> face;
  if (!source || FAILED(source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&face.p))))
    face.p = nullptr;
  return face;
}
