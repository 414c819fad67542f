// HTMLElt: the base of every element of a document. Elements are shared through counted
// pointers; a container holds its items, a word holds the paragraph and the line it was placed
// on. A paragraph is held by each of its words, so counts have no upper bound here: only a count
// that would go below zero is reported.
#pragma once

#include <atomic>
#include <string>

#include "Common/Ptr.h"
#include "Common/ReportMacros.h"
#include "platform/base/types.h"

class HTMLBlock;
class HTMLLayout;
class StateReader;
class StateWriter;

template <class T>
struct CountCheck {
  static void CheckAdd(const T* obj) {
    if (obj->refCount.load() < 0)
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "obj->refCount>=0");
  }
  static void CheckRelease(const T* obj) {
    if (obj->refCount.load() < 1)
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "obj->refCount>=1");
  }
};

template <class T>
using Counted = Ptr<T, CountCheck<T>>;

// A counted pointer to a new object (its count becomes 1).
template <class T, class... Args>
Counted<T> MakeCounted(Args&&... args) {
  return Counted<T>(new T(std::forward<Args>(args)...));
}

// The runtime class of an element: the name and schema its saved state carries.
struct RuntimeClass {
  const char* name;
  WORD schema;
};

class HTMLElt {
 public:
  HTMLElt() = default;
  virtual ~HTMLElt() = default;
  HTMLElt(const HTMLElt&) = delete;
  HTMLElt& operator=(const HTMLElt&) = delete;

  virtual const RuntimeClass& Class() const = 0;
  // Appends the element's markup text.
  virtual void AppendText(std::string* out) const = 0;
  // The element's own fields in the saved state.
  virtual void Save(StateWriter& out) const = 0;
  virtual void Load(StateReader& in) = 0;

  virtual HTMLBlock* AsBlock() { return nullptr; }
  virtual HTMLLayout* AsLayout() { return nullptr; }

  // Cuts the element's links to other elements. The document calls it on every element it lets
  // go of, so an element that a client still holds answers without reaching freed ones.
  virtual void Detach() { parent = nullptr; }

  std::atomic<LONG> refCount{0};
  HTMLElt* parent = nullptr;  // the container, not counted
};

using ElementPtr = Counted<HTMLElt>;

#define DECLARE_RUNTIME_CLASS()     \
  static const RuntimeClass kClass; \
  const RuntimeClass& Class() const override { return kClass; }
