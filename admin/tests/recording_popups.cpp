// A stand-in popup manager for the tests of the message boxes: registered under the popup
// manager's class, it answers ShowMessage with IDOK and appends what it was asked to show to the
// file that RECORDED_POPUPS names, one record of "caption\nstyle\nhtml\n\f\n". Everything else
// answers E_NOTIMPL.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/PopupManager.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {

class RecordingPopups : public ComObject<IPopupManager> {
 public:
  HRESULT RevokePopup(LONG) override { return E_NOTIMPL; }
  HRESULT ActivatePopup(LONG) override { return E_NOTIMPL; }
  HRESULT OpenPopup(LPCSTR, LPCSTR, SHORT, PopupRect, LONG*) override { return E_NOTIMPL; }
  HRESULT PopupAtPoint(LPCSTR, PopupRect*, LONG*) override { return E_NOTIMPL; }
  HRESULT ShowInfoBox(LPCSTR, LPCSTR, PopupRect, LPCSTR, IUnknown*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT HelpPopup(LPCSTR, PopupRect) override { return E_NOTIMPL; }
  HRESULT ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR, SHORT* result) override {
    if (const char* path = std::getenv("RECORDED_POPUPS")) {
      if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n0x%lx\n%s\n\f\n", caption ? caption : "",
                     static_cast<unsigned long>(style), html ? html : "");
        std::fclose(file);
      }
    }
    if (result) *result = IDOK;
    return S_OK;
  }
};

constexpr InprocClass kPopupsClass{CLSID_PopupManager, "Recording popups", "Apartment", nullptr};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_PopupManager) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory<RecordingPopups>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kPopupsClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kPopupsClass); }
