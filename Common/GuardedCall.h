// The edge of a COM method: no exception leaves it. A framework exception is reported with its own
// text, any other with `what` (a sentence that begins "An undescribed exception was caught" and
// names the operation); the method then answers E_UNEXPECTED.
//
//   HRESULT Knob::SetContent(LPCSTR html) {
//     return GuardedCall("An undescribed exception was caught setting MarkupKnob content.", [&] {
//       ...
//       return S_OK;
//     });
//   }
#pragma once

#include "Common/ReportMacros.h"
#include "platform/base/exception.h"

template <class Body>
HRESULT GuardedCall(const char* what, Body body) {
  try {
    return body();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("%s", what);
  }
  return E_UNEXPECTED;
}
