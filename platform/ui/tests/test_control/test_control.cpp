// The test control's component: the control object, its window, its connection point and the
// library's entry points.
#include "platform/ui/tests/test_control/test_control.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/com/connection_point.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/control_embedding.h"
#include "platform/ui/keys.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/ui/window.h"
#include "platform/ui/window_events.h"

namespace {

// The window holds a pointer to the control and the control holds the window as a member, so one
// must be declared ahead. WindowProc is defined after the control for the same reason: it calls
// the control's methods.
class TestControl;

// The control's window: paints the field and the text, answers the size wish, counts clicks.
class FieldWindow final : public Window {
 public:
  explicit FieldWindow(TestControl* control) : control_(control) {}

 protected:
  QWidget* MakeWidget(QWidget* parent) override {
    QWidget* widget = Window::MakeWidget(parent);
    // Strong focus lets the widget take the focus by Tab as well as by a click.
    widget->setFocusPolicy(Qt::StrongFocus);
    return widget;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Not a counted reference: the window is a member of this control, and a count here would keep
  // the control alive for good.
  TestControl* control_;
};

// The control keeps its state whether or not it has a window: setters store values, and painting
// and the size question read them later. The reference to the site is taken with the window and
// given back when creation fails, when the window is destroyed, or at the latest in the
// destructor.
class TestControl final : public ComObject<IEmbeddedControl, ITestControl,
                                           IConnectionPointContainer, IPersistStreamInit> {
 public:
  TestControl() : window_(this), point_(this) {}

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override {
    // The result is cleared before the other checks, so a failed call after this point leaves null
    // and no stale handle.
    if (!window) return E_INVALIDARG;
    *window = nullptr;
    if (!IsWindow(parent) || !rect) return E_INVALIDARG;
    // A second window is refused before site_ is touched, otherwise the reference already held
    // would be overwritten and not released.
    if (window_.Handle()) return E_UNEXPECTED;
    // The site is in place before the window is created, so a focus message that arrives during
    // creation can already be passed on.
    site_ = site;
    if (site_) site_->AddRef();
    if (!window_.Create(parent, *rect, id, WS_CHILD | WS_VISIBLE)) {
      LetSiteGo();
      return E_FAIL;
    }
    *window = window_.Handle();
    return S_OK;
  }
  HRESULT DestroyControlWindow() override {
    if (!window_.Handle()) return S_FALSE;
    // The site is released from the WM_DESTROY handler, not here, so it also goes when a parent
    // takes the window down.
    window_.DestroyWindow();
    return S_OK;
  }
  HRESULT GetControlWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = window_.Handle();
    return S_OK;
  }
  HRESULT TakeFocus() override {
    if (!window_.Widget()) return E_FAIL;
    window_.Widget()->setFocus(Qt::OtherFocusReason);
    return S_OK;
  }
  HRESULT TranslateAccelerator(MSG* msg) override {
    // S_FALSE means the key was not used here and the host may go on with it.
    if (!msg || msg->message != WM_KEYDOWN) return S_FALSE;
    if (msg->wParam == VK_F1 + 4) {  // F5
      ++refreshes_;
      return S_OK;
    }
    // Escape is the host's.
    if (msg->wParam == VK_ESCAPE && site_) return site_->TranslateAccelerator(msg);
    return S_FALSE;
  }

  // ITestControl
  HRESULT SetText(const char* text) override {
    text_ = text ? text : "";
    Repaint();
    return S_OK;
  }
  HRESULT SetColor(COLORREF color) override {
    color_ = color;
    Repaint();
    return S_OK;
  }
  HRESULT SetWishedSize(LONG cx, LONG cy) override {
    // Nothing is resized here. The host sees the new wish the next time it sends WM_GETMINMAXINFO.
    wished_ = SIZE{cx, cy};
    return S_OK;
  }
  HRESULT GetCounts(LONG* clicks, LONG* refreshes, LONG* focusGains) override {
    // A caller may pass null for counts it does not want.
    if (clicks) *clicks = clicks_;
    if (refreshes) *refreshes = refreshes_;
    if (focusGains) *focusGains = focusGains_;
    return S_OK;
  }
  HRESULT GetText(char* text, LONG size) override {
    if (!text || size <= 0) return E_POINTER;
    // Sizes of 0 or less are turned away above, so size - 1 cannot wrap round to a huge number.
    // The cut counts bytes: with size 5, "Test control" comes back as "Test".
    const size_t n = std::min(text_.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, text_.data(), n);
    text[n] = '\0';
    return S_OK;
  }

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_OF(ITestControlEvents)) return CONNECT_E_NOCONNECTION;
    *out = &point_;
    // The point is a member, but the caller gets a reference of its own to release.
    point_.AddRef();
    return S_OK;
  }

  // IPersistStreamInit: the stream's bytes are the text.
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_TestControl;
    return S_OK;
  }
  // Save is not implemented, so the control does not report changes that would need it.
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(IStream* stream) override {
    if (!stream) return E_POINTER;
    std::string text;
    char buffer[256];
    ULONG got = 0;
    // Reads in pieces until one brings no bytes: a text of 600 comes as 256, 256 and 88, and the
    // next read ends the loop.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
      text.append(buffer, got);
    text_ = text;
    return S_OK;
  }
  HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT InitNew() override { return S_OK; }

  // For the window.
  void Paint(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, ColorOf(color_));
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is made
    // one smaller to keep the border in view.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.drawText(area, Qt::AlignCenter, QString::fromUtf8(text_.c_str()));
  }
  SIZE Wished() const { return wished_; }
  void Clicked() {
    // The count is copied first, so every sink hears the number of this click even if one of them
    // causes another.
    const LONG count = ++clicks_;
    point_.Fire([count](ITestControlEvents* sink) { sink->Clicked(count); });
  }
  void FocusChanged(bool gained) {
    // Gains alone are counted, while the site hears of both gains and losses.
    if (gained) ++focusGains_;
    if (site_) site_->OnFocusChange(gained ? TRUE : FALSE);
  }
  // Clearing the pointer makes a second call harmless, as when WM_DESTROY has run and the
  // destructor follows.
  void LetSiteGo() {
    if (site_) site_->Release();
    site_ = nullptr;
  }

 private:
  // The window is destroyed while the other members still exist, because its WM_DESTROY calls back
  // into LetSiteGo.
  ~TestControl() override {
    window_.DestroyWindow();
    point_.UnadviseAll();
    LetSiteGo();
  }
  void Repaint() {
    // Without a window there is nothing to redraw. The stored text and colour show at the first
    // paint.
    if (window_.Widget()) window_.Widget()->update();
  }

  FieldWindow window_;
  ConnectionPoint<ITestControlEvents> point_;
  IControlSite* site_ = nullptr;
  std::string text_ = "Test control";
  COLORREF color_ = RGB(0x33, 0x99, 0x33);
  SIZE wished_{400, 250};
  LONG clicks_ = 0;
  LONG refreshes_ = 0;
  LONG focusGains_ = 0;
};

LRESULT FieldWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) control_->Paint(*painter, Widget()->rect());
      return 0;
    case WM_GETMINMAXINFO: {
      // The host passes the structure in lParam and reads the answer from it: at least 50 by 30,
      // and the wished size as the maximum.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{50, 30};
      info->ptMaxSize = POINT{control_->Wished().cx, control_->Wished().cy};
      return 0;
    }
    case WM_LBUTTONDOWN:
      Widget()->setFocus(Qt::MouseFocusReason);
      control_->Clicked();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      control_->FocusChanged(message == WM_SETFOCUS);
      // Focus changes go on to the base class after the control has heard of them, and so does
      // WM_DESTROY. The cases above return 0 and end there.
      break;
    case WM_DESTROY:
      control_->LetSiteGo();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

// Registering and unregistering use the same entry, so what one writes the other can find.
const InprocClass kClass{CLSID_TestControl, "Tamsel test control", "Apartment",
                         "Tamsel.TestControl"};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_TestControl) return ClassFactory<TestControl>::GetClassObject(riid, ppv);
  // The library serves one class. For any other the result is cleared, so the caller is not left
  // with an old pointer.
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}
TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kClass); }
