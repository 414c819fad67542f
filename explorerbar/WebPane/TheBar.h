// TheBar: the band object a web host shows in its side bar. It makes one child window, the bar
// pane, inside the window its site gives it; shows and hides it as the host asks; passes the
// host's commands and keyboard activation to it; and keeps the user's session with the database
// server ("ArkBar") open for its whole life. Without a session the pane shows the notice that no
// database is available. The band can be aggregated: the IUnknown of every interface delegates to
// the controlling unknown. Everything runs on the host's user-interface thread.
#pragma once

#include "Common/COM/Interface.h"
#include "client/CuratorSessionFace.h"
#include "explorerbar/WebPane/BarIds.h"
#include "explorerbar/WebPane/BarPane.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/desk_band.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/web/docobj.h"

class TheBar final : public Aggregatable<IDeskBand, IObjectWithSite, IPersistStream, IInputObject,
                                         IOleCommandTarget> {
 public:
  // outer: the controlling unknown when aggregated, else NULL. Opens the session (which may
  // first ask the user to create the database) and builds the pane's choice of face.
  explicit TheBar(IUnknown* outer);
  // A new band queried through its inner unknown for riid; a failed query destroys it again.
  // Throws what the constructor throws.
  static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

  // IOleWindow: the pane's window (NULL while it has none).
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  // IDockingWindow
  HRESULT ShowDW(BOOL show) override;
  // The tree face stops listening to the browser; the pane is hidden and its window stays.
  HRESULT CloseDW(DWORD reserved) override;
  HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) override;
  // IDeskBand
  HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;
  // IObjectWithSite: E_FAIL for a site without IInputObjectSite (the pane window is made all the
  // same when the site has a window).
  HRESULT SetSite(IUnknown* site) override;
  HRESULT GetSite(REFIID iid, void** out) override;
  // IPersistStream: the band keeps nothing.
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  // IInputObject
  HRESULT UIActivateIO(BOOL activate, MSG* msg) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* msg) override;
  // IOleCommandTarget: Exec goes to the pane.
  HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                      OLECMDTEXT* cmdText) override;
  HRESULT Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in, VARIANT* out) override;

  // The site held (no reference added); NULL without one.
  IInputObjectSite* Site() const { return site_.p; }
  bool SessionOpen() const { return sessionOpen_; }
  BarPane& Pane() { return pane_; }
  DWORD BandId() const { return bandId_; }
  DWORD ViewMode() const { return viewMode_; }

 protected:
  ~TheBar() override;
  // IDockingWindow and IOleWindow are the IDeskBand table; IPersist the IPersistStream table.
  void* FindInterface(REFIID iid) override;

 private:
  void OpenSession();
  // Makes the pane window in the site's window when there is none yet; whether it has one.
  bool EnsurePaneWindow();
  void UpdateVisibility();
  RECT ParentClientRect() const;

  int nextChildId_ = kFirstChildId;
  Interface<IInputObjectSite> site_;
  HWND parent_ = nullptr;
  BarPane pane_;
  bool shown_ = false;
  bool firstShow_ = true;
  DWORD bandId_ = 0;
  DWORD viewMode_ = 0;
  CuratorSessionFace session_;
  bool sessionOpen_ = false;
};
