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

  // IEventReflector: a PropChange on each category that holds the object: the categories in its
  // member record, or a category's parents.
  HRESULT PropChanged(GUID objectID, GUID propertyID) override;

 protected:
  void* OwnInterface(REFIID iid) override;

 private:
  // The categories that hold the object. Throws the open's failure when it cannot be opened.
  HRESULT HoldersOf(const GUID& objectID, std::vector<GUID>* out);
};

}  // namespace curator
