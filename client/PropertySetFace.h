// PropertySetFace: a face on a stored object's property set. Failures are reported (a missing
// property on OpenProperty is not) and give an empty face.
#pragma once

#include "Common/COM/FaceQI.h"
#include "Common/COM/guid.h"
#include "store/interfaces/PropertySet.h"

class PropertySetFace : public FaceQI<IPropertySet> {
 public:
  PropertySetFace() = default;
  explicit PropertySetFace(IUnknown* source) : FaceQI<IPropertySet>(source) {}

  FaceQI<IProperty> OpenOrCreateProp(const guid& propID) {
    FaceQI<IProperty> property;
    HRESULT hr = p ? p->OpenOrCreateProp(propID, &property.p) : PEL_E_EMPTYINTERFACE;
    if (FAILED(hr)) {
      property.p = nullptr;
      REPORT_HRESULT(hr);
    }
    return property;
  }

  FaceQI<IProperty> OpenProperty(const guid& propID) {
    FaceQI<IProperty> property;
    HRESULT hr = p ? p->OpenProperty(propID, &property.p) : PEL_E_EMPTYINTERFACE;
    if (FAILED(hr)) {
      property.p = nullptr;
      if (hr != STG_E_FILENOTFOUND) REPORT_HRESULT(hr);
    }
    return property;
  }
};
