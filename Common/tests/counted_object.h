// A reference-counted test object that tells when it is destroyed.
#pragma once

#include "Common/COM/RefCounted.h"

namespace commontest {

class CountedObject : public RefCounted {
 public:
  explicit CountedObject(int* destroyed = nullptr, int id = 0) : id(id), destroyed_(destroyed) {}
  ~CountedObject() override {
    if (destroyed_) ++*destroyed_;
  }
  int id;

 private:
  int* destroyed_;
};

}  // namespace commontest
