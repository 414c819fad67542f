// Drag and drop through data objects, on Qt's drag (QDrag) and drop events. A drag carries the
// data object as MIME data rendered when a target reads it; a window registered as a drop target
// hears the drag through IDropTarget with a data object over what is dragged (the original object
// when the drag started in this process).
#pragma once

#include "platform/ui/data_object.h"

// Runs a drag of `data` with the effects allowed (DROPEFFECT_ bits) until it is dropped or
// cancelled; Qt's drag loop runs meanwhile (Escape cancels, releasing the button drops). The
// source is told of effect changes (GiveFeedback) and asked every 50 ms whether to go on
// (QueryContinueDrag: DRAGDROP_S_CANCEL cancels). DRAGDROP_S_DROP with the target's effect, or
// DRAGDROP_S_CANCEL with DROPEFFECT_NONE; E_INVALIDARG without data, source or effect pointer.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);

// Makes a window of this layer a drop target (a reference held until RevokeDragDrop or the
// window's destruction). DRAGDROP_E_INVALIDHWND for other handles, DRAGDROP_E_ALREADYREGISTERED.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window takes no drops.
HRESULT RevokeDragDrop(HWND hwnd);

// DROPEFFECT_ bits and Qt's drop actions.
DWORD EffectsOfActions(int qtActions);
int ActionsOfEffects(DWORD effects);
