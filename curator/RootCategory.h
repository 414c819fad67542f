// The root category: a Category that is named "<root>" in memory and also answers
// IEventReflector, through which a client announces a changed property of an object to the
// listeners of every category that holds the object.
#pragma once

#include "curator/Category.h"
#include "curator/interfaces/CategoryEvents.h"

namespace curator {

class RootCategory : public Category, public IEventReflector {
 public:
  RootCategory(Curator& curator, IPropertySet* set);

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return Category::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return Category::AddRef(); }
  ULONG Release() override { return Category::Release(); }

  // IEventReflector: a PropChange on each category in the object's parent record.
  HRESULT PropChanged(GUID objectID, GUID propertyID) override;

 protected:
  void* OwnInterface(REFIID iid) override;
};

}  // namespace curator
