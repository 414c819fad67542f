/*
 * Creates an embedded control, keeps it in a parent window and takes it down again. Create
 * initialises the control, has it make its window and records it in the host once that has worked;
 * Destroy undoes this in reverse. ControlSite carries the traffic between the two: focus changes
 * go up to the parent as WM_NOTIFY, key messages go down to the control before normal handling,
 * and keys it leaves go up to the parent's pre-translation. Connections made through Advise are
 * remembered so that Destroy can end them.
 */
#include "platform/ui/control_host.h"

#include <algorithm>

#include "platform/com/com.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"
#include "platform/storage/hglobal.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/window_api.h"

// The host's side that the control holds: where its window lives, and where its focus changes
// and unused keys go. It also puts the control's TranslateAccelerator into the pre-translation
// walk of the control's window.
class ControlSite final : public ComObject<IControlSite>, public PreTranslator {
 public:
  // A new site with one reference.
  static ControlSite* Make(HWND host, UINT id) {
    auto* site = new ControlSite(host, id);
    site->AddRef();
    return site;
  }

  // Runs after CreateControlWindow, when the handle is known. Until then GetHostWindow already
  // works, but OnFocusChange answers E_FAIL.
  void Attach(IEmbeddedControl* control, HWND window) {
    control_ = control;
    window_ = window;
    if (window_) AttachPreTranslator(window_, this);
  }
  // The control may hold its reference to the site longer than the host does, so the site is
  // emptied here; later calls then fail or report the key as unused and reach no stale pointer.
  void Detach() {
    if (window_) DetachPreTranslator(window_, this);
    window_ = nullptr;
    control_ = nullptr;
    host_ = nullptr;
  }

  HRESULT GetHostWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = host_;
    return host_ ? S_OK : E_FAIL;
  }
  HRESULT OnFocusChange(BOOL gained) override {
    if (!host_ || !window_) return E_FAIL;
    NMHDR header{window_, id_, gained ? NM_SETFOCUS : NM_KILLFOCUS};
    // header lives on this stack frame, so the parent may use the pointer only while it handles
    // the message.
    SendMessage(host_, WM_NOTIFY, id_, reinterpret_cast<LPARAM>(&header));
    return S_OK;
  }
  HRESULT TranslateAccelerator(MSG* msg) override {
    if (!msg) return E_POINTER;
    // The walk starts at the host's window, above the control's, as the control has already had
    // its turn with the key.
    return host_ && PreTranslateFrom(host_, msg) ? S_OK : S_FALSE;
  }

  // PreTranslator of the control's window.
  BOOL PreTranslate(MSG* msg) override {
    if (!control_) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    // S_FALSE is a success code too, so a SUCCEEDED test here would swallow the keys the control
    // left alone.
    return control_->TranslateAccelerator(msg) == S_OK ? TRUE : FALSE;
  }
  // Forgets a window that has gone, so that Detach does not try to detach from its handle.
  void WindowGone(HWND) override { window_ = nullptr; }

 private:
  ControlSite(HWND host, UINT id) : host_(host), id_(id) {}
  ~ControlSite() override = default;

  HWND host_;
  UINT id_;
  HWND window_ = nullptr;
  IEmbeddedControl* control_ = nullptr;  // not counted: the host holds it
};

namespace {

// Hands initialisation bytes to a control that persists through a stream.
void Initialise(IEmbeddedControl* control, const std::string* initData) {
  IPersistStreamInit* persist = nullptr;
  // Persistence is optional: a control without this interface stays as it was created, and Create
  // goes on.
  if (FAILED(QueryInterfaceOf(control, &persist))) return;
  if (!initData) {
    persist->InitNew();
  } else {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, initData->size());
    IStream* stream = nullptr;
    if (block) {
      if (void* bytes = GlobalLock(block)) {
        std::copy(initData->begin(), initData->end(), static_cast<char*>(bytes));
        GlobalUnlock(block);
      }
      // TRUE hands the block to the stream, which frees it on its last release; only when no
      // stream was made is it still ours to free.
      if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) GlobalFree(block);
    }
    if (stream) {
      persist->Load(stream);
      stream->Release();
    }
  }
  persist->Release();
}

}  // namespace

ControlHost::~ControlHost() { Destroy(); }

HRESULT ControlHost::Create(REFCLSID clsid, HWND parent, const RECT& rect, UINT id,
                            const std::string* initData) {
  if (control_) return E_UNEXPECTED;
  if (!IsWindow(parent)) return E_INVALIDARG;
  IUnknown* unknown = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) return hr;
  IEmbeddedControl* control = nullptr;
  hr = QueryInterfaceOf(unknown, &control);
  unknown->Release();
  if (FAILED(hr)) return E_NOINTERFACE;
  // Comes before CreateControlWindow so that the control has its loaded state when it makes its
  // window.
  Initialise(control, initData);
  ControlSite* site = ControlSite::Make(parent, id);
  HWND window = nullptr;
  hr = control->CreateControlWindow(parent, &rect, id, site, &window);
  // Success without a window counts as failure too. The site is detached before its release
  // because the control may still hold a reference to it.
  if (FAILED(hr) || !window) {
    site->Detach();
    site->Release();
    control->Release();
    return FAILED(hr) ? hr : E_FAIL;
  }
  site->Attach(control, window);
  // The members are set last, so a failed Create leaves the host empty and ready for another try.
  control_ = control;
  site_ = site;
  window_ = window;
  return S_OK;
}

void ControlHost::Destroy() {
  if (!control_) return;
  while (!connections_.empty()) {
    // A copy, since Unadvise erases the entry and a reference to its iid would then dangle. As the
    // erasing comes before anything that can fail, the loop ends even when the control refuses.
    const Connection last = connections_.back();
    Unadvise(last.iid, last.cookie);
  }
  // Detached before the window is destroyed, so a focus change reported during destruction does
  // not reach the parent.
  site_->Detach();
  control_->DestroyControlWindow();
  site_->Release();
  site_ = nullptr;
  IEmbeddedControl* control = control_;
  // Cleared before the release, so code that runs during it finds a host without a control.
  control_ = nullptr;
  window_ = nullptr;
  control->Release();
}

IUnknown* ControlHost::Unknown() const { return control_; }

// On success the caller owns one reference to the point.
HRESULT ControlHost::FindPoint(REFIID iid, IConnectionPoint** point) const {
  *point = nullptr;
  if (!control_) return E_FAIL;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = QueryInterfaceOf(control_, &container);
  if (FAILED(hr)) return hr;
  hr = container->FindConnectionPoint(iid, point);
  container->Release();
  return hr;
}

HRESULT ControlHost::Advise(REFIID iid, IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Advise(sink, cookie);
  point->Release();
  if (SUCCEEDED(hr)) connections_.push_back(Connection{iid, *cookie});
  return hr;
}

HRESULT ControlHost::Unadvise(REFIID iid, DWORD cookie) {
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [&](const Connection& c) { return c.iid == iid && c.cookie == cookie; });
  // The record goes first, whatever the control answers. A pair that is not on record is still
  // passed on to the control.
  if (it != connections_.end()) connections_.erase(it);
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Unadvise(cookie);
  point->Release();
  return hr;
}

MINMAXINFO ControlHost::SizeWishes(const MINMAXINFO& limits) const {
  if (!window_) return limits;
  MINMAXINFO answer = limits;
  // The answer starts as the limits, so a control that leaves the message alone wishes for just
  // those.
  SendMessage(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&answer));
  return ClampSizeWishes(answer, limits);
}

HRESULT ControlHost::TakeFocus() { return control_ ? control_->TakeFocus() : E_FAIL; }

// Each step uses the result of the one before. With a limit of 200 and an answer of minimum -1,
// maximum 500 and wish -1, the minimum becomes 1, the maximum 200 and the wish 1. A minimum of 300
// would become 200 and pull the other two to 200 with it.
MINMAXINFO ClampSizeWishes(const MINMAXINFO& answer, const MINMAXINFO& limits) {
  auto clamp = [](LONG v, LONG low, LONG high) { return std::max(low, std::min(v, high)); };
  // At least 1, so that the range [1, limit] is not empty even when the host allows zero or less.
  const LONG limitX = std::max<LONG>(limits.ptMaxTrackSize.x, 1);
  const LONG limitY = std::max<LONG>(limits.ptMaxTrackSize.y, 1);
  MINMAXINFO out = answer;
  out.ptMinTrackSize.x = clamp(answer.ptMinTrackSize.x, 1, limitX);
  out.ptMinTrackSize.y = clamp(answer.ptMinTrackSize.y, 1, limitY);
  out.ptMaxTrackSize.x = clamp(answer.ptMaxTrackSize.x, out.ptMinTrackSize.x, limitX);
  out.ptMaxTrackSize.y = clamp(answer.ptMaxTrackSize.y, out.ptMinTrackSize.y, limitY);
  out.ptMaxSize.x = clamp(answer.ptMaxSize.x, out.ptMinTrackSize.x, out.ptMaxTrackSize.x);
  out.ptMaxSize.y = clamp(answer.ptMaxSize.y, out.ptMinTrackSize.y, out.ptMaxTrackSize.y);
  return out;
}
