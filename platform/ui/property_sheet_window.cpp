// The sheet's window: made from the header, its parts laid out for the largest page, painted, and
// the keyboard of a dialog.
#include "platform/ui/property_sheet_window.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWidget>
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edges.h"
#include "platform/ui/keys.h"
#include "platform/ui/property_sheet_page_handle.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_geometry.h"

namespace {

constexpr int kDefaultBandHeight = 64;

// Dialog units of the sheet's font (8 points) across, in pixels.
int Units(int units) { return MapDialogUnits(RECT{0, 0, units, units}, 8).right; }
int UnitsDown(int units) { return MapDialogUnits(RECT{0, 0, units, units}, 8).bottom; }

}  // namespace

// Only takes the header's values over; the window comes with Create. From here on the sheet owns
// the pages and destroys them at its end.
PropertySheetWindow::PropertySheetWindow(const PROPSHEETHEADER& header,
                                         std::vector<HPROPSHEETPAGE> pages)
    : flags_(header.dwFlags),
      owner_(header.hwndParent),
      caption_(header.pszCaption ? header.pszCaption : ""),
      callback_((header.dwFlags & PSH_USECALLBACK) ? header.pfnCallback : nullptr),
      header_((header.dwFlags & PSH_HEADER) ? header.hbmHeader : nullptr),
      startPage_(header.nStartPage),
      pages_(std::move(pages)) {
  if ((flags_ & PSH_USEPSTARTPAGE) && header.pStartPage) startTitle_ = header.pStartPage;
  if (flags_ & PSH_USEHICON) icon_ = header.hIcon;
  // An icon loaded here is the sheet's to destroy, which ownIcon_ records; one passed through
  // PSH_USEHICON stays the caller's.
  if (flags_ & PSH_USEICONID) {
    icon_ = LoadIcon(header.hInstance, header.pszIcon);
    ownIcon_ = icon_ != nullptr;
  }
}

PropertySheetWindow::~PropertySheetWindow() {
  // Finds nothing left after WM_DESTROY; it matters for a sheet whose window was not made.
  DestroyPages();
  if (ownIcon_) DestroyIcon(icon_);
}

PropertySheetWindow* PropertySheetWindow::FromHandle(HWND hwnd) {
  return dynamic_cast<PropertySheetWindow*>(Window::FromHandle(hwnd));
}

// The order counts: Create runs MakeParts through WM_CREATE, Lay needs those parts, and SetCurrent
// needs the page area that Lay computes. When this returns nullptr the pages have been destroyed
// too. The sheet is still hidden on return.
PropertySheetWindow* PropertySheetWindow::Make(const PROPSHEETHEADER& header,
                                               std::vector<HPROPSHEETPAGE> pages) {
  auto* sheet = new PropertySheetWindow(header, std::move(pages));
  if (sheet->pages_.empty() || !sheet->Create(header.hwndParent, RECT{0, 0, 100, 100}, 0,
                                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                              WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT)) {
    delete sheet;
    return nullptr;
  }
  sheet->SetCaption(header.pszCaption, (header.dwFlags & PSH_PROPTITLE) != 0);
  if (sheet->icon_)
    sheet->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(sheet->icon_));
  for (size_t i = 0; i < sheet->pages_.size(); ++i)
    if (sheet->pages_[i]->record.dwFlags & PSP_PREMATURE)
      sheet->MakePageWindow(static_cast<int>(i));
  // Pages made early were created while layout_ was still empty; this moves their windows into
  // place.
  sheet->Lay();

  // A start index past the end falls back to the last page: 7 with three pages gives 2. A start
  // title that matches a tab's text overrides the index, and the last match wins.
  int start = static_cast<int>(std::min<size_t>(sheet->startPage_, sheet->pages_.size() - 1));
  for (size_t i = 0; !sheet->startTitle_.empty() && i < sheet->pages_.size(); ++i)
    if (sheet->pages_[i]->TabText() == sheet->startTitle_) start = static_cast<int>(i);
  // A page that refuses to be made or shown leaves the first place to the others.
  bool current = sheet->SetCurrent(start, 1);
  for (int i = 0; !current && i < static_cast<int>(sheet->pages_.size()); ++i)
    current = sheet->SetCurrent(i, 1);
  if (!current) {
    sheet->DestroyWindow();  // deletes the sheet
    return nullptr;
  }

  QWidget* widget = sheet->Widget();
  // Centring needs the final size, so it comes after Lay.
  const RECT place = CentredOnOwner(header.hwndParent, widget->width(), widget->height());
  widget->move(place.left, place.top);
  // Taken before the callback, because afterwards the sheet may be deleted and only the handle can
  // still be tested.
  const HWND window = sheet->Handle();
  if (sheet->callback_) sheet->callback_(window, PSCB_INITIALIZED, 0);
  return IsWindow(window) ? sheet : nullptr;  // the callback may have destroyed it
}

// A wizard gets no tab bar, so tabs_ stays null there and the other methods test it before use.
void PropertySheetWindow::MakeParts() {
  QFont font = QApplication::font();
  font.setPointSize(8);  // the dialogs' font (dialog_template.h)
  Widget()->setFont(font);
  if (!Wizard()) {
    tabs_ = new QTabBar(Widget());
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::TabFocus);
    for (size_t i = 0; i < pages_.size(); ++i) AddTab(static_cast<int>(i));
    // The bar has already switched when this runs, so a refused change must put the old tab back.
    // busy_ keeps the sheet alive if a page destroys it inside SetCurrent; Handle() is null then
    // and the tabs are left alone.
    QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int index) {
      if (tabGuard_ || index < 0 || index == current_) return;
      ++busy_;
      if (!SetCurrent(index, 1) && Handle()) {
        tabGuard_ = true;
        tabs_->setCurrentIndex(current_);
        tabGuard_ = false;
      }
      // This may delete the sheet, so nothing can follow it.
      Idle();
    });
  }
  buttons_.Make(Handle(), flags_);
}

void PropertySheetWindow::AddTab(int index) {
  const HPROPSHEETPAGE page = pages_[static_cast<size_t>(index)];
  // The first tab put into an empty bar becomes current and emits currentChanged, which must not
  // select a page yet.
  tabGuard_ = true;
  tabs_->insertTab(index, QString::fromUtf8(page->TabText().c_str()));
  if (HICON icon = page->TabIcon()) {
    tabs_->setTabIcon(index, IconOf(icon));
    // An icon that TabIcon loaded is freed once the tab has its own; the record's hIcon belongs to
    // whoever supplied it.
    if (icon != page->record.hIcon) DestroyIcon(icon);
  }
  tabGuard_ = false;
}

// Works the layout out again and applies it to the sheet, its buttons and the page windows. Call
// it after a change to the pages or to a button's text that may need more room.
void PropertySheetWindow::Lay() {
  SheetShape shape;
  shape.wizard = Wizard();
  // Pages without a window count too, so the sheet does not change size when one is first opened.
  for (HPROPSHEETPAGE page : pages_) {
    const SIZE size = page->page->PageSize();
    shape.page.cx = std::max(shape.page.cx, size.cx);
    shape.page.cy = std::max(shape.page.cy, size.cy);
  }
  if (tabs_) shape.tabBarHeight = tabs_->sizeHint().height();
  if (Wizard() && (flags_ & PSH_HEADER)) {
    SIZE bitmap{0, kDefaultBandHeight};
    // The band is as high as its bitmap: 58 rows give 58. Without a bitmap, or when its size
    // cannot be read, it is 64.
    shape.bandHeight = header_ && GetBitmapSize(header_, &bitmap) ? bitmap.cy : kDefaultBandHeight;
  }
  shape.buttons = buttons_.Slots(Units(50), Units(4));
  shape.buttonHeight = UnitsDown(14);
  shape.margin = Units(7);
  shape.padding = Units(4);
  layout_ = LayOutSheet(shape);

  Widget()->setFixedSize(layout_.client.cx, layout_.client.cy);
  if (tabs_) tabs_->setGeometry(QRectOf(layout_.tabs));
  buttons_.Place(layout_);
  // Pages without a window need nothing here; MakePageWindow creates them at layout_.page.
  for (HPROPSHEETPAGE page : pages_)
    if (page->window)
      SetWindowPos(page->window, nullptr, layout_.page.left, layout_.page.top,
                   RectWidth(layout_.page), RectHeight(layout_.page),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  Widget()->update();
}

// Draws only what is not a child window: the band with its texts, the frame round the pages, and
// the wizard's line. The band is empty in a tabbed sheet and in a wizard without PSH_HEADER.
void PropertySheetWindow::Paint(QPainter& painter) {
  if (!IsRectEmpty(layout_.band)) {
    painter.fillRect(QRectOf(layout_.band), Qt::white);
    int textLeft = Units(7);
    if (header_) {
      const QImage banner = ImageOf(header_);
      painter.drawImage(0, 0, banner);
      textLeft += banner.width();
    }
    if (current_ >= 0) {
      const HPROPSHEETPAGE page = pages_[static_cast<size_t>(current_)];
      QFont bold = Widget()->font();
      bold.setBold(true);
      // drawText takes the baseline, so a full line height is added below the top gap; the
      // subtitle lies one more line and a small gap lower.
      const int line = painter.fontMetrics().height();
      painter.setPen(Qt::black);
      if (page->record.pszHeaderTitle) {
        painter.setFont(bold);
        painter.drawText(textLeft, Units(5) + line, QString::fromUtf8(page->headerTitle.c_str()));
        painter.setFont(Widget()->font());
      }
      if (page->record.pszHeaderSubTitle)
        painter.drawText(textLeft + Units(8), Units(5) + 2 * line + Units(2),
                         QString::fromUtf8(page->headerSubTitle.c_str()));
    }
    RECT line{0, layout_.band.bottom, layout_.client.cx, layout_.band.bottom + 2};
    DrawEdge(painter, &line, EDGE_ETCHED, BF_TOP);
  }
  if (!Wizard()) {
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(Widget());
    frame.rect = QRectOf(layout_.frame);
    frame.shape = QTabBar::RoundedNorth;
    Widget()->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, Widget());
  } else {
    // The left inset is repeated on the right: in a client area 300 wide with the page at 10, the
    // line runs from 10 to 290.
    RECT line{layout_.page.left, layout_.lineY, layout_.client.cx - layout_.page.left,
              layout_.lineY + 2};
    DrawEdge(painter, &line, EDGE_ETCHED, BF_TOP);
  }
}

void PropertySheetWindow::SetCaption(const char* caption, bool propertiesOf) {
  std::string text = caption ? caption : "";
  // With PSH_PROPTITLE the caption "Printer" becomes "Printer Properties".
  if (propertiesOf) text += " Properties";
  SetWindowText(Handle(), text.c_str());
}

void PropertySheetWindow::Show() {
  ShowWindow(Handle(), SW_SHOW);
  Widget()->activateWindow();
  // Focus is set only in a visible sheet, so the current page is shown again now to give it to its
  // first control.
  ShowCurrent(current_);
}

void PropertySheetWindow::DestroyPages() {
  std::vector<HPROPSHEETPAGE> pages;
  // The list is emptied before any page goes, so a message sent while a window is being destroyed
  // finds no half-destroyed page in the sheet, and a second call does nothing.
  pages.swap(pages_);
  current_ = -1;
  for (HPROPSHEETPAGE page : pages) DestroyPropertySheetPage(page);
}

// Answers NULL for an index out of range as well as for a page not made yet, so callers may pass
// -1.
HWND PropertySheetWindow::PageWindow(int index) const {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<size_t>(index)]->window;
}

int PropertySheetWindow::IndexOfWindow(HWND page) const {
  // A null window must not match, or the first page without a window would be found.
  for (size_t i = 0; page && i < pages_.size(); ++i)
    if (pages_[i]->window == page) return static_cast<int>(i);
  return -1;
}

int PropertySheetWindow::IndexOfHandle(HPROPSHEETPAGE page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int PropertySheetWindow::IndexOfId(LRESULT id) const {
  // Id 0 matches no page, since in the answers to PSN_ notifications 0 is a plain reply and not a
  // page.
  for (size_t i = 0; id && i < pages_.size(); ++i)
    if (static_cast<LRESULT>(pages_[i]->Id()) == id) return static_cast<int>(i);
  return -1;
}

// Without a page window the answer is 0, which reads as consent in each notification that asks
// something. The page runs before this returns and may change the page list or destroy the sheet,
// so callers look indexes up again where it matters.
LRESULT PropertySheetWindow::Notify(int index, UINT code, LPARAM lParam) {
  HWND page = PageWindow(index);
  if (!page) return 0;
  PSHNOTIFY notify{{Handle(), 0, code}, lParam};
  return ::SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// busy_ counts the calls in progress. If a page destroys the sheet inside one, PostNcDestroy only
// sets deleteWhenIdle_, and the outermost call deletes the object; hence the result is kept in a
// local.
LRESULT PropertySheetWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ++busy_;
  const LRESULT result = Dispatch(message, wParam, lParam);
  Idle();
  return result;
}

// Ends one busy section. With two nested calls the inner one takes busy_ from 2 to 1 and deletes
// nothing; the outer one reaches 0 and may delete. No member may be touched after it.
void PropertySheetWindow::Idle() {
  if (--busy_ == 0 && deleteWhenIdle_) delete this;
}

LRESULT PropertySheetWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MakeParts();
      return 0;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) Paint(*painter);
      return 0;
    // Not passed on to the base class, so the close box asks the current page first and ends the
    // sheet through End.
    case WM_CLOSE:
      Cancel(true);
      return 0;
    // The pages go first, then the base class gets the message too.
    case WM_DESTROY:
      DestroyPages();
      break;
    default: {
      LRESULT result = 0;
      if (SheetMessage(message, wParam, lParam, &result)) return result;
      break;
    }
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL PropertySheetWindow::OnCmdMsg(UINT id, int code) {
  // Commands that are not clicks, or whose id is no button of this sheet, are left to others.
  if (code != BN_CLICKED || !buttons_.Button(static_cast<int>(id))) return FALSE;
  Press(static_cast<int>(id));
  return TRUE;
}

void PropertySheetWindow::PostNcDestroy() {
  // A page may destroy the sheet while the sheet is busy with it; it goes once that is over.
  if (busy_ > 0)
    deleteWhenIdle_ = true;
  else
    delete this;
}

// Handles only Return and Escape, and gives the control with the focus the first say. The other
// keys return FALSE and take their normal way.
BOOL PropertySheetWindow::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
    return FALSE;
  const LRESULT wants =
      msg->hwnd && msg->hwnd != Handle()
          ? ::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
          : 0;
  // A control that wants all keys keeps Return and Escape for itself.
  if (wants & DLGC_WANTALLKEYS) return FALSE;
  // Return on a focused push button clicks that button, not the sheet's default one.
  if (msg->wParam == VK_RETURN && (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    ::SendMessage(msg->hwnd, BM_CLICK, 0, 0);
    return TRUE;
  }
  const int id = msg->wParam == VK_RETURN ? buttons_.DefaultId() : IDCANCEL;
  HWND button = buttons_.Button(id);
  // The window's own state counts, as a caller may have shown or disabled the button directly. If
  // it cannot be pressed the sheet beeps, and the key is used up all the same.
  if (button && IsWindowVisible(button) && IsWindowEnabled(button)) {
    // This call does not come through WindowProc, so it needs its own count to keep the sheet
    // alive while Press runs.
    ++busy_;
    Press(id);
    Idle();
  } else {
    MessageBeep(0);
  }
  return TRUE;
}
