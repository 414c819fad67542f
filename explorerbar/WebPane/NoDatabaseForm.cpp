#include "explorerbar/WebPane/NoDatabaseForm.h"

NoDatabaseForm::~NoDatabaseForm() { DestroyWindow(); }

BOOL NoDatabaseForm::CreateForm(HWND parent, const RECT& rect, UINT id) {
  return Create(parent, rect, id, WS_CHILD | WS_VISIBLE);
}
