/*
 * Binds a PelItem to one stored object by id and passes calls on to it, turning failures into a
 * report and an empty result. The constructors create the component first and then open or make
 * the object. If that fails they release it, so emptiness is the one sign of failure that callers
 * test. The getters use PEL_E_EMPTYINTERFACE as the result on an empty face, so that case takes
 * the same path as a failed call.
 */
#include "client/PelItemFace.h"

#include "client/CategoryFace.h"

PelItemFace::PelItemFace(const guid& id) {
  if (FAILED(Create(CLSID_PelItem, CLSCTX_INPROC_SERVER))) return;
  HRESULT hr = p->Open(id);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    Release();
  }
}

PelItemFace::PelItemFace(const guid& id, ICategory* inCat) {
  if (FAILED(Create(CLSID_PelItem, CLSCTX_INPROC_SERVER))) return;
  HRESULT hr = p->Open(id);
  if (FAILED(hr)) {
    GUID category = GUID_NULL;
    if (inCat) inCat->GetID(&category);
    GUID wanted = id;
    hr = p->CreateInCategory(category, &wanted);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      Release();
    }
  }
  if (!inCat) {
    // clang-format off
    REPORT_ASSERT(inCat);
    // clang-format on
    return;
  }
  // An object that could be neither opened nor created was released above and is not added to the
  // category.
  if (IsEmpty()) return;
  hr = inCat->AddObject(id);
  // A failed add is only reported: the face stays bound to the object.
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

guid PelItemFace::GetID() {
  GUID id = GUID_NULL;
  HRESULT hr = p ? p->GetID(&id) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return guid(GUID_NULL);
  }
  return guid(id);
}

FaceQI<IPropertySet> PelItemFace::GetPropertySet() {
  FaceQI<IPropertySet> set;
  HRESULT hr = p ? p->GetPropertySet(&set.p) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    set.p = nullptr;
    REPORT_HRESULT(hr);
  }
  return set;
}

FaceQI<IGuidList> PelItemFace::GetParentList() {
  FaceQI<IGuidList> parents;
  HRESULT hr = p ? p->GetParentList(&parents.p) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    parents.p = nullptr;
    REPORT_HRESULT(hr);
  }
  return parents;
}

void PelItemFace::ReportAggregateFailure(const GUID& typeCategory, LONG depth, const IID& iid,
                                         HRESULT hr) {
  GUID id = GUID_NULL;
  // The result is not checked, because id then stays GUID_NULL and the report is still written.
  if (p) p->GetID(&id);
  REPORT_COM_FAILURE("PelItem(%s) AggregateHandler<%s>(%s,%ld) returned 0x%08lx.",
                     GuidToString(id).c_str(), GuidToString(iid).c_str(),
                     GuidToString(typeCategory).c_str(), static_cast<long>(depth),
                     static_cast<unsigned long>(static_cast<DWORD>(hr)));
}
