/*
 * Runs one desk band object through its life. Open creates it, hands it the site, reads its title,
 * shows it and fits its window to the slot; Close undoes this. The slot is a child window made in
 * WM_CREATE, and its later size changes reach the band through the slot's own WM_SIZE. Optional
 * interfaces are queried, used and released within one call, so band_ is the only band reference
 * that lasts, and a null band_ means closed.
 */
#include "platform/shell/webhost/side_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/com/com.h"
#include "platform/ui/window_api.h"
#include "platform/web/docobj.h"

namespace webhost {

namespace {

constexpr UINT kSlotId = 1;
constexpr DWORD kAllBandInfo = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL |
                               DBIM_TITLE | DBIM_MODEFLAGS | DBIM_BKCOLOR;
// The band id the side bar gives its one band.
constexpr DWORD kBandId = 0;

}  // namespace

SideBar::~SideBar() {
  // The band goes while the slot's window still exists; the Close that WM_DESTROY runs afterwards
  // finds no band and returns.
  Close();
  DestroyWindow();
}

QWidget* SideBar::MakeWidget(QWidget* parent) {
  auto* bar = new QWidget(parent);
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* caption = new QWidget(bar);
  auto* row = new QHBoxLayout(caption);
  row->setContentsMargins(6, 2, 2, 2);
  caption_ = new QLabel(caption);
  auto* close = new QToolButton(caption);
  close->setText(QStringLiteral("\u00D7"));
  close->setToolTip(QStringLiteral("Close the bar"));
  close->setAutoRaise(true);
  QObject::connect(close, &QToolButton::clicked, bar, [this] {
    // Posted, not sent, so the band is closed from the message loop after the click handler has
    // returned.
    if (HWND parent = GetParent(Handle())) ::PostMessage(parent, WM_COMMAND, kCloseCommand, 0);
  });
  row->addWidget(caption_, 1);
  row->addWidget(close);
  column->addWidget(caption);
  return bar;
}

LRESULT SideBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const LRESULT done = Window::WindowProc(message, wParam, lParam);
    // The slot needs this window's handle as its parent, so it is made here and not in MakeWidget.
    // The cast relies on MakeWidget giving the bar a QVBoxLayout; stretch 1 gives the slot the
    // height the caption leaves.
    if (slot_.Create(Handle(), RECT{0, 0, 10, 10}, kSlotId, WS_CHILD | WS_VISIBLE))
      static_cast<QVBoxLayout*>(Widget()->layout())->addWidget(slot_.Widget(), 1);
    return done;
  }
  if (message == WM_DESTROY) Close();
  return Window::WindowProc(message, wParam, lParam);
}

LRESULT SideBar::BandSlot::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The cast holds because SideBar::WindowProc creates the slot with its own handle as the
    // parent.
    auto* bar = static_cast<SideBar*>(Window::FromHandle(GetParent(Handle())));
    if (HWND band = bar ? bar->BandWindow() : nullptr)
      SetWindowPos(band, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return Window::WindowProc(message, wParam, lParam);
}

HRESULT SideBar::Open(REFCLSID band, IUnknown* site) {
  // The old band is closed before the new one is tried, so a failed Open leaves the bar empty.
  Close();
  IDeskBand* made = nullptr;
  HRESULT hr = CoCreateInstance(band, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IDeskBand),
                                reinterpret_cast<void**>(&made));
  // Success with a null pointer becomes E_NOINTERFACE, so a caller's FAILED test is enough.
  if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_NOINTERFACE;
  band_ = made;
  clsid_ = band;
  IObjectWithSite* withSite = nullptr;
  if (SUCCEEDED(QueryInterfaceOf(band_, &withSite)) && withSite) {
    // The site comes before the other calls because bands commonly make their window in SetSite,
    // under the window the site names. A band without IObjectWithSite is opened all the same.
    withSite->SetSite(site);
    withSite->Release();
  }
  DESKBANDINFO info{};
  info.dwMask = kAllBandInfo;
  title_.clear();
  // dwMask goes in as the fields wanted and comes back as the fields filled, so the title is read
  // only if its bit is still set. strnlen stops at the array's size in case the title has no
  // terminating null.
  if (SUCCEEDED(band_->GetBandInfo(kBandId, DBIF_VIEWMODE_VERTICAL, &info)) &&
      (info.dwMask & DBIM_TITLE))
    title_.assign(info.wszTitle, strnlen(info.wszTitle, sizeof info.wszTitle));
  if (caption_) caption_->setText(QString::fromStdString(title_));
  band_->ShowDW(TRUE);
  // The band fills the slot whatever it did with its window.
  RECT slot{0, 0, 0, 0};
  // WM_SIZE comes to the slot only when its size changes, so a band opened in a slot that already
  // has its size is fitted here.
  if (HWND window = BandWindow(); window && GetClientRect(slot_.Handle(), &slot))
    SetWindowPos(window, nullptr, 0, 0, RectWidth(slot), RectHeight(slot),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  Activate();
  return S_OK;
}

void SideBar::Close() {
  // band_ is cleared before the band is called, so a Close that comes in again during CloseDW or
  // SetSite finds nothing to do and the reference is released once.
  IDeskBand* band = std::exchange(band_, nullptr);
  if (!band) return;
  band->CloseDW(0);
  IObjectWithSite* withSite = nullptr;
  if (SUCCEEDED(QueryInterfaceOf(band, &withSite)) && withSite) {
    withSite->SetSite(nullptr);
    withSite->Release();
  }
  band->Release();
  clsid_ = CLSID{};
  title_.clear();
  if (caption_) caption_->clear();
}

HWND SideBar::BandWindow() const {
  HWND window = nullptr;
  if (band_) band_->GetWindow(&window);
  return window;
}

HRESULT SideBar::Exec(DWORD id) {
  if (!band_) return S_FALSE;
  IOleCommandTarget* target = nullptr;
  if (FAILED(QueryInterfaceOf(band_, &target)) || !target) return S_FALSE;
  // A null command group makes id a standard OLECMDID value.
  const HRESULT hr = target->Exec(nullptr, id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
  target->Release();
  return hr;
}

HRESULT SideBar::TranslateKey(MSG* msg) {
  if (!band_) return S_FALSE;
  IInputObject* input = nullptr;
  // S_FALSE differs from S_OK, so the frame goes on to try the key as its own.
  if (FAILED(QueryInterfaceOf(band_, &input)) || !input) return S_FALSE;
  const HRESULT hr = input->TranslateAcceleratorIO(msg);
  input->Release();
  return hr;
}

void SideBar::Activate() {
  if (!band_) return;
  IInputObject* input = nullptr;
  if (FAILED(QueryInterfaceOf(band_, &input)) || !input) return;
  input->UIActivateIO(TRUE, nullptr);
  input->Release();
}

}  // namespace webhost
