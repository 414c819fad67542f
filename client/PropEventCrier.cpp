/*
 * Holds on to the root category's event reflector from construction on and passes each property
 * change to it. Exceptions and failed calls during construction do not reach the creator; they
 * leave reflector_ empty, which PropChanged tests before every use.
 */
#include "client/PropEventCrier.h"

#include "client/CuratorFace.h"

PropEventCrier::PropEventCrier() {
  try {
    FaceQI<ICategory> root = CuratorFace().GetCategoryIDed(guid(ArkID_Root));
    if (root.IsEmpty()) return;
    HRESULT hr =
        root->QueryInterface(IID_OF(IEventReflector), reinterpret_cast<void**>(&reflector_.p));
    if (FAILED(hr)) {
      // Drops whatever a failed query left in the pointer, so the face never releases a reference
      // it was not given.
      reflector_.p = nullptr;
      REPORT_HRESULT(hr);
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught getting the root-ark event reflector.");
  }
}

void PropEventCrier::PropChanged(const guid& objectID, const guid& propertyID) {
  if (reflector_.IsEmpty()) {
    REPORT_FAILURE("PropEventCrier::PropChanged:  eventReflector wasn't set during construction.");
    return;
  }
  HRESULT hr = reflector_->PropChanged(objectID, propertyID);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}
