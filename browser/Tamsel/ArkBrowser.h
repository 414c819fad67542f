// The ArkBrowser class of the running browser: other processes create it (CLSCTX_SERVER) and call
// IArkBrowser::DisplayCategory to show a category in the browser's window. The browser registers
// the class object BrowserFactory at the end of its start-up and revokes it at exit; setup names
// the browser program as the class's local server, so that a client starts it when none runs.
#pragma once

#include "browser/interfaces/ArkBrowser.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"

class MainFrame;

// The main window the class shows categories in; NULL while there is none. Set by the program.
extern MainFrame* theFrame;

class ArkBrowser final : public Aggregatable<IArkBrowser> {
 public:
  explicit ArkBrowser(IUnknown* outer);

  // Selects the category in theFrame's tree (which shows its page): S_OK. E_FAIL (reported with
  // the category's id) when there is no frame or it has no window; E_UNEXPECTED on an exception.
  HRESULT DisplayCategory(GUID categoryId, BOOL flag) override;

  // Objects that outside clients hold now.
  static LONG LiveObjects();

 protected:
  ~ArkBrowser() override;
};

// The class object. Plain counts: calls arrive on the thread that registered it. The final release
// (the one revocation makes) deletes it.
class BrowserFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // E_INVALIDARG for an outer object with an interface other than IUnknown.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(BOOL lock) override;

  // Registers the factory (CLSCTX_LOCAL_SERVER, multiple use) and keeps the cookie; the runtime's
  // answer. Revoke undoes it (the runtime's release may delete the factory).
  HRESULT Register();
  void Revoke();
  DWORD Cookie() const { return cookie_; }
  static LONG ServerLocks();
  // A factory that was never handed out (its registration failed).
  void Discard() { delete this; }

 private:
  ~BrowserFactory() = default;
  ULONG refs_ = 0;
  DWORD cookie_ = 0;
};
