// CategoryEnumFace: a face on a category enumerator (a category's subcategories or parents).
#pragma once

#include "Common/COM/FaceQI.h"
#include "curator/interfaces/Category.h"

class CategoryEnumFace : public FaceQI<ICategoryEnum> {
 public:
  CategoryEnumFace() = default;
  // Takes over one reference on the enumerator (NULL gives an empty face).
  static CategoryEnumFace Adopt(ICategoryEnum* enumerator) {
    CategoryEnumFace face;
    face.p = enumerator;
    return face;
  }

  // Appends the GUID of every category that remains to the list. What was appended stays when a
  // call fails.
  void ListInto(IGuidList* list) {
    try {
      while (p && list && p->HasMore() == S_OK) {
        FaceQI<ICategory> next;
        if (FAILED(p->GetNext(&next.p)) || !next.p) {
          next.p = nullptr;
          continue;
        }
        GUID id = GUID_NULL;
        if (SUCCEEDED(next->GetID(&id))) list->AddTail(id);
      }
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught listing from a CategoryEnumFace.");
    }
  }
};
