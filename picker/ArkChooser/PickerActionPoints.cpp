/*
 * Passes the picker's actions and drops to the connected sinks and folds their answers into one
 * result. Each firing starts from PEL_S_NOTHANDLED, which the caller gets back when no sink
 * changes it. The two drop methods count only handled answers and hand the target over as a
 * one-item list, while NotifyAll records only failures.
 */
#include "picker/ArkChooser/PickerActionPoints.h"

#include "client/GuidListFace.h"

namespace {

// PEL_S_NOTHANDLED is ruled out separately from failures, so a sink that declines does not count
// as having dealt with the drop.
bool Handled(HRESULT answer) { return answer != PEL_S_NOTHANDLED && SUCCEEDED(answer); }

// A new list holding the target category, as the sinks are given it.
GuidListFace TargetList(const GUID& target) {
  GuidListFace targets;
  if (targets.EnsureList()) targets->AddHead(target);
  return targets;
}

}  // namespace

PickerActionPoints::PickerActionPoints(IConnectionPointContainer* owner)
    : owner_(owner), confirm_(owner), notify_(owner) {}

HRESULT PickerActionPoints::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_OF(IActionConfirm)) *out = &confirm_;
  if (iid == IID_OF(IActionNotify)) *out = &notify_;
  if (!*out) return CONNECT_E_NOCONNECTION;
  (*out)->AddRef();
  return S_OK;
}

HRESULT PickerActionPoints::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = ListEnum<IEnumConnectionPoints, IConnectionPoint*>::Make(
      {static_cast<IConnectionPoint*>(&confirm_), static_cast<IConnectionPoint*>(&notify_)},
      owner_);
  return S_OK;
}

HRESULT PickerActionPoints::NotifyAll(const GUID& action, IUnknown* selection) {
  HRESULT result = PEL_S_NOTHANDLED;
  notify_.Fire([&](IActionNotify* sink) {
    const HRESULT answer = sink->Notify(selection, action, nullptr);
    // Successful answers are dropped and the last failure wins: S_OK, E_FAIL, S_OK gives E_FAIL,
    // while S_OK alone leaves PEL_S_NOTHANDLED.
    if (FAILED(answer)) result = answer;
  });
  return result;
}

HRESULT PickerActionPoints::ConfirmDrop(const GUID& target, IDataObject* data, DWORD* allowed,
                                        DWORD* effect) {
  GuidListFace targets = TargetList(target);
  HRESULT result = PEL_S_NOTHANDLED;
  bool handled = false;
  DWORD allowedTotal = 0;
  DWORD lastEffect = DROPEFFECT_NONE;
  // Each sink narrows the drag's own allowed effects (a sink given none could allow none).
  const DWORD offered = allowed ? *allowed : DROPEFFECT_NONE;
  confirm_.Fire([&](IActionConfirm* sink) {
    // Every sink starts from a fresh copy, so one sink's narrowing does not reach the next. With
    // copy and move offered (1 | 2 = 3), a sink leaving 1 and another leaving 2 total 3, and the
    // effect is that of the last sink to handle it.
    DWORD sinkAllowed = offered;
    DWORD sinkEffect = DROPEFFECT_NONE;
    const HRESULT answer = sink->GetDropEffect(targets.p, data, &sinkAllowed, &sinkEffect);
    if (!Handled(answer)) return;
    handled = true;
    allowedTotal |= sinkAllowed;
    lastEffect = sinkEffect;
    result = answer;
  });
  // When no sink handled the drop, the caller's values stay as they were.
  if (handled) {
    if (allowed) *allowed = allowedTotal;
    if (effect) *effect = lastEffect;
  }
  return result;
}

HRESULT PickerActionPoints::NotifyDrop(const GUID& target, IDataObject* data, DWORD effect,
                                       DWORD* resultEffect) {
  GuidListFace targets = TargetList(target);
  HRESULT result = PEL_S_NOTHANDLED;
  bool handled = false;
  notify_.Fire([&](IActionNotify* sink) {
    const HRESULT answer = sink->Drop(targets.p, data, effect, resultEffect);
    if (!Handled(answer)) return;
    handled = true;
    result = answer;
  });
  // Overrides whatever the sinks wrote: a handled drop reports no effect to the caller.
  if (handled && resultEffect) *resultEffect = DROPEFFECT_NONE;
  return result;
}
