// Stand-ins for the picker's host: a control object that carries the picker's two action
// connection points, and an action sink that records what it hears and answers as told.
#pragma once

#include <vector>

#include "Common/COM/Face.h"
#include "picker/ArkChooser/PickerActionPoints.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/GuidCollections.h"

namespace pickertest {

class PickerControlStandIn final : public ComObject<IConnectionPointContainer> {
 public:
  PickerControlStandIn() : points(this) {}
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    return points.FindConnectionPoint(iid, out);
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
    return points.EnumConnectionPoints(out);
  }
  // Advises the sink on the point of I; its cookie.
  template <class I>
  DWORD Advise(IUnknown* sink) {
    Face<IConnectionPoint> point;
    DWORD cookie = 0;
    if (SUCCEEDED(FindConnectionPoint(IID_OF(I), &point.p))) point->Advise(sink, &cookie);
    return cookie;
  }

  PickerActionPoints points;
};

// The GUIDs of a set or list, in its order.
inline std::vector<GUID> IdsOf(IUnknown* set) {
  std::vector<GUID> ids;
  Face<IObjectEnum> listed;
  Face<IIdBag> bag;
  Face<IGuidList> list;
  if (set && SUCCEEDED(set->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&bag.p))))
    bag->ListGuids(&listed.p);
  else if (set &&
           SUCCEEDED(set->QueryInterface(IID_OF(IGuidList), reinterpret_cast<void**>(&list.p))))
    list->ListGuids(&listed.p);
  GUID id;
  while (listed.p && listed->GetNext(&id) == S_OK) ids.push_back(id);
  return ids;
}

class RecordingSink final : public ComObject<IActionNotify, IActionConfirm> {
 public:
  struct Heard {
    GUID action;
    std::vector<GUID> ids;
  };

  HRESULT Notify(IUnknown* selection, GUID action, IUnknown*) override {
    heard.push_back(Heard{action, IdsOf(selection)});
    return S_OK;
  }
  HRESULT Drop(IUnknown* targets, IUnknown*, DWORD, DWORD* effectOut) override {
    targetsSeen = IdsOf(targets);
    if (effectOut) *effectOut = DROPEFFECT_COPY;
    return dropAnswer;
  }
  HRESULT Confirm(IUnknown*, GUID, IUnknown*) override { return PEL_S_NOTHANDLED; }
  HRESULT GetDropEffect(IUnknown* targets, IUnknown*, DWORD* allowed, DWORD* effect) override {
    targetsSeen = IdsOf(targets);
    allowedSeen = *allowed;
    *allowed = answerAllowed;
    *effect = answerEffect;
    return confirmAnswer;
  }

  std::vector<Heard> heard;
  std::vector<GUID> targetsSeen;
  DWORD allowedSeen = 0;
  HRESULT confirmAnswer = PEL_S_NOTHANDLED;
  DWORD answerAllowed = 0;
  DWORD answerEffect = 0;
  HRESULT dropAnswer = PEL_S_NOTHANDLED;
};

}  // namespace pickertest
