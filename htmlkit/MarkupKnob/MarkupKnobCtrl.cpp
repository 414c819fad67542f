/*
 * Runs an HTML button as an embeddable control: KnobWindow turns window messages into calls on
 * MarkupKnobCtrl, which holds the properties, formats the HTML through pane_ and tells its sinks
 * of presses and clicks. A change of content, type or constraint ends in SizeToContent, which sets
 * contentRect_, lays out the text and may resize the window; simpler changes end in Changed. Both
 * set dirty_ and invalidate, and Paint then renders into cache_ or reuses it. modified_ is
 * separate and says whether properties need saving. Input handlers that call sinks hold a
 * reference on the control meanwhile.
 */
#include "htmlkit/MarkupKnob/MarkupKnobCtrl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <climits>
#include <cstring>

#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "htmlkit/MarkupKnob/KnobGeometry.h"
#include "htmlkit/MarkupKnob/KnobResources.h"
#include "htmlkit/MarkupKnob/KnobState.h"
#include "platform/base/messagebox.h"
#include "platform/base/taskmem.h"
#include "platform/ui/dialog.h"
#include "platform/ui/draw/painter_dc.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kPlainTextStyle[] = "<style> p {font: 8pt \"Verdana\"} </style><p>";

// Allocates with CoTaskMemAlloc, so the caller frees the text with CoTaskMemFree. The extra byte
// carries the terminating zero, and an empty text still yields a valid one-byte string.
HRESULT CopyOut(const std::string& text, LPSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPSTR>(CoTaskMemAlloc(text.size() + 1));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), text.size() + 1);
  return S_OK;
}

// Shift bit 0, Ctrl bit 1, Alt bit 2, as the keyboard is now.
SHORT ShiftState() {
  const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
  // Shift and Alt held together give 1 | 4 = 5.
  return static_cast<SHORT>(((keys & Qt::ShiftModifier) ? 1 : 0) |
                            ((keys & Qt::ControlModifier) ? 2 : 0) |
                            ((keys & Qt::AltModifier) ? 4 : 0));
}

}  // namespace

// The window.

QWidget* KnobWindow::MakeWidget(QWidget* parent) {
  QWidget* widget = Window::MakeWidget(parent);
  // The control takes the focus itself when pressed, after the press is under way.
  widget->setFocusPolicy(Qt::TabFocus);
  return widget;
}

// Messages that return here never reach the base class. Size, focus and destroy messages break
// instead, so the control reacts first and the base class still does its part.
LRESULT KnobWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Claims the background as erased, because Render fills the whole area; erasing first would
    // only flicker.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) control_->Paint(*painter);
      return 0;
    case WM_SIZE:
      control_->Sized();
      break;
    case WM_GETMINMAXINFO:
      control_->MinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    // The second press of a double click counts as an ordinary press, so two quick clicks on a
    // check button toggle it twice.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      control_->LeftButtonDown(lParam);
      return 0;
    case WM_MOUSEMOVE:
      control_->MouseMoved(lParam);
      return 0;
    case WM_LBUTTONUP:
      control_->LeftButtonUp(lParam);
      return 0;
    case WM_RBUTTONUP:
      control_->RightButtonUp(lParam);
      return 0;
    case WM_RBUTTONDOWN:
      return 0;
    // A key the control does not use goes on to the base class.
    case WM_KEYDOWN:
      if (control_->KeyDown(wParam)) return 0;
      break;
    case WM_KEYUP:
      if (control_->KeyUp(wParam)) return 0;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      control_->FocusChanged(message == WM_SETFOCUS);
      break;
    case WM_COMMAND:
      control_->Command(LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      control_->WindowGone();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

// The control.

MarkupKnobCtrl::MarkupKnobCtrl() : window_(this), events_(this) {
  // A control without a formatter still exists and paints its button; the HasFormatter checks
  // further down keep it from laying out or drawing text.
  if (!pane_.CreateFormatter())
    REPORT_FAILURE("MarkupKnobCtl: the formatter could not be created.");
  // Gives backColor_ and lastFaceColor_ their first values, on which layout and the first Paint
  // depend.
  RecomputeBackground();
}

MarkupKnobCtrl::~MarkupKnobCtrl() {
  // The window goes first, while the members its messages use still exist. LetSiteGo at the end
  // does nothing if WindowGone has already released the site.
  window_.DestroyWindow();
  events_.UnadviseAll();
  LetSiteGo();
}

// IPersist is answered here as the base of the stream interface; other ids are left to ComObject.
void* MarkupKnobCtrl::FindInterface(REFIID iid) {
  if (iid == IID_OF(IPersist)) return static_cast<IPersist*>(this);
  return ComObject::FindInterface(iid);
}

// IEmbeddedControl

HRESULT MarkupKnobCtrl::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                            IControlSite* site, HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = nullptr;
  if (!IsWindow(parent) || !rect) return E_INVALIDARG;
  // One control has one window at a time; a second call must wait until DestroyControlWindow has
  // run.
  if (window_.Handle()) return E_UNEXPECTED;
  site_ = site;
  if (site_) site_->AddRef();
  // EnableWindow had no window to act on before now, so a control disabled earlier gets its state
  // through the style.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (enabled_ ? 0 : WS_DISABLED);
  if (!window_.Create(parent, *rect, id, style)) {
    // Gives back the reference taken above, so a failed creation leaves no site behind and may be
    // tried again.
    LetSiteGo();
    return E_FAIL;
  }
  // Undoes the Tab focus that MakeWidget gives, since there is nothing to press.
  if (!Clickable()) window_.Widget()->setFocusPolicy(Qt::NoFocus);
  // Until now sizes went into extent_; this fits the real window before its handle is returned.
  SizeToContent();
  *window = window_.Handle();
  return S_OK;
}

HRESULT MarkupKnobCtrl::DestroyControlWindow() {
  // Having no window is not an error: S_FALSE still passes SUCCEEDED.
  if (!window_.Handle()) return S_FALSE;
  window_.DestroyWindow();
  return S_OK;
}

HRESULT MarkupKnobCtrl::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_.Handle();
  return S_OK;
}

HRESULT MarkupKnobCtrl::TakeFocus() {
  if (!window_.Widget()) return E_FAIL;
  window_.Widget()->setFocus(Qt::TabFocusReason);
  return S_OK;
}

// S_FALSE tells the host that the key was not used here, so it handles the key itself.
HRESULT MarkupKnobCtrl::TranslateAccelerator(MSG*) { return S_FALSE; }

// IMarkupKnob

HRESULT MarkupKnobCtrl::GetContent(LPSTR* out) {
  return GuardedCall("An undescribed exception was caught getting MarkupKnob content.",
                     [&] { return CopyOut(content_, out); });
}

HRESULT MarkupKnobCtrl::SetContent(LPCSTR html) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob content.", [&] {
    const std::string text = html ? html : "";
    // Setting the same text again causes no new layout and does not mark the control as modified.
    if (text == content_) return S_OK;
    content_ = text;
    modified_ = true;
    // The recorded token ids belong to the old text, so the widest line is captured anew if the
    // constraint needs it.
    Reformat(true);
    return S_OK;
  });
}

HRESULT MarkupKnobCtrl::SetEventSink(IMarkupKnobSink* sink) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob event sink.", [&] {
    eventSink_ = sink;
    return S_OK;
  });
}

HRESULT MarkupKnobCtrl::SetResourceHandler(IUnknown* handler) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob resource handler.",
                     [&] {
                       resourceHandler_ = handler;
                       return S_OK;
                     });
}

HRESULT MarkupKnobCtrl::SetBorderStyle(SHORT style) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob border style.", [&] {
    borderStyle_ = style;
    Changed();
    return S_OK;
  });
}

HRESULT MarkupKnobCtrl::SetChecked(BOOL checked) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob check state.", [&] {
    checked_ = static_cast<BYTE>(checked);
    Changed();
    return S_OK;
  });
}

// Both answers are success codes, so compare with S_OK; SUCCEEDED is true for an unchecked button
// as well.
HRESULT MarkupKnobCtrl::IsChecked() { return checked_ ? S_OK : S_FALSE; }

HRESULT MarkupKnobCtrl::SetEnabled(BOOL enabled) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob-enabled.",
                     [&] { return put_Enabled(enabled); });
}

HRESULT MarkupKnobCtrl::SetBackColor(SHORT colorType) {
  return GuardedCall("An undescribed exception was caught setting MarkupKnob background color.",
                     [&] { return put_BackGroundColorType(colorType); });
}

HRESULT MarkupKnobCtrl::Reserved12() { return E_NOTIMPL; }

LONG MarkupKnobCtrl::GetButtonType() { return buttonType_; }

// DMarkupKnob

HRESULT MarkupKnobCtrl::get_ButtonType(SHORT* out) {
  if (!out) return E_POINTER;
  *out = buttonType_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_ButtonType(SHORT type) {
  buttonType_ = type;
  modified_ = true;
  // A change to or from type None changes whether Tab may stop here, which CreateControlWindow
  // settled for the old type.
  if (QWidget* widget = window_.Widget())
    widget->setFocusPolicy(Clickable() ? Qt::TabFocus : Qt::NoFocus);
  SizeToContent();
  if (content_.empty()) Changed();
  return S_OK;
}

HRESULT MarkupKnobCtrl::get_Content(LPSTR* out) { return GetContent(out); }
HRESULT MarkupKnobCtrl::put_Content(LPCSTR html) { return SetContent(html); }

HRESULT MarkupKnobCtrl::get_Checked(BOOL* out) {
  if (!out) return E_POINTER;
  *out = checked_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_Checked(BOOL checked) { return SetChecked(checked); }

HRESULT MarkupKnobCtrl::get_BackGroundColorType(SHORT* out) {
  if (!out) return E_POINTER;
  *out = colorType_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_BackGroundColorType(SHORT type) {
  colorType_ = type;
  // Must come before Layout, which passes backColor_ to the formatter.
  RecomputeBackground();
  modified_ = true;
  if (!content_.empty()) Layout();
  dirty_ = true;
  Repaint();
  return S_OK;
}

HRESULT MarkupKnobCtrl::get_sizeConstraint(SHORT* out) {
  if (!out) return E_POINTER;
  *out = sizeConstraint_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_sizeConstraint(SHORT constraint) {
  sizeConstraint_ = constraint;
  modified_ = true;
  // Records the lines as they break at the present size. This has to precede SizeToContent, which
  // measures the recorded line to find the new width.
  if (constraint == kKnobKeepLineLayout && pane_.HasFormatter()) RecordWidestLine();
  SizeToContent();
  return S_OK;
}

BOOL MarkupKnobCtrl::SetButtonSink(IUnknown* sink) {
  IMarkupKnobButtonSink* typed = nullptr;
  // A null sink, or one without this interface, leaves typed null and so clears the button sink.
  if (sink) sink->QueryInterface(IID_OF(IMarkupKnobButtonSink), reinterpret_cast<void**>(&typed));
  buttonSink_ = typed;
  // Drops the reference that QueryInterface gave, after buttonSink_ has been assigned.
  if (typed) typed->Release();
  return TRUE;
}

HRESULT MarkupKnobCtrl::get_Enabled(BOOL* out) {
  if (!out) return E_POINTER;
  *out = enabled_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_Enabled(BOOL enabled) {
  // Any non-zero value is stored as TRUE.
  enabled_ = enabled ? TRUE : FALSE;
  if (window_.Handle()) EnableWindow(window_.Handle(), enabled_);
  Changed();
  return S_OK;
}

HRESULT MarkupKnobCtrl::get_Caption(LPSTR* out) { return CopyOut(caption_, out); }

HRESULT MarkupKnobCtrl::put_Caption(LPCSTR caption) {
  caption_ = caption ? caption : "";
  modified_ = true;
  return S_OK;
}

HRESULT MarkupKnobCtrl::get_BorderStyle(SHORT* out) {
  if (!out) return E_POINTER;
  *out = borderStyle_;
  return S_OK;
}

HRESULT MarkupKnobCtrl::put_BorderStyle(SHORT style) { return SetBorderStyle(style); }

HRESULT MarkupKnobCtrl::AboutBox() {
  Dialog about(&KnobAboutDialog());
  about.DoModal(window_.Handle());
  return S_OK;
}

// IConnectionPointContainer

HRESULT MarkupKnobCtrl::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = ConnectionPointEnum::Make({&events_}, NonDelegatingUnknown());
  return S_OK;
}

HRESULT MarkupKnobCtrl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The control offers a single connection point, for DMarkupKnobEvents.
  if (iid != IID_OF(DMarkupKnobEvents)) return CONNECT_E_NOCONNECTION;
  *out = &events_;
  // The caller receives a reference of its own and must release it.
  events_.AddRef();
  return S_OK;
}

// IPersistStreamInit

HRESULT MarkupKnobCtrl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_MarkupKnob;
  return S_OK;
}

HRESULT MarkupKnobCtrl::IsDirty() { return modified_ ? S_OK : S_FALSE; }

HRESULT MarkupKnobCtrl::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  return GuardedCall("An undescribed exception was caught loading MarkupKnob properties.", [&] {
    std::string bytes;
    char buffer[4096];
    ULONG got = 0;
    // Takes the stream to its end in blocks, so the properties must be the last thing in it.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
      bytes.append(buffer, got);
    MarkupKnobState state;
    // Decoded into a local state first: bytes that cannot be read leave the control as it was.
    if (!DecodeKnobState(bytes, &state)) return E_FAIL;
    // An empty or negative extent is ignored. The stored size matters only without a window,
    // because CurrentSize prefers the widget's.
    if (state.cx > 0 && state.cy > 0) extent_ = SIZE{state.cx, state.cy};
    enabled_ = state.enabled;
    buttonType_ = state.buttonType;
    borderStyle_ = state.borderStyle;
    checked_ = state.checked;
    colorType_ = state.colorType;
    sizeConstraint_ = state.sizeConstraint;
    longestLineBegin_ = state.longestLineBegin;
    longestLineEnd_ = state.longestLineEnd;
    // Needed before Reformat, whose layout uses the background colour.
    RecomputeBackground();
    // Loaded content is never left empty: an empty text becomes "-", which the next line then
    // wraps like other plain text.
    content_ = state.content.empty() ? "-" : state.content;
    // Text that does not begin with '<' is taken as plain and becomes one paragraph in the style
    // of kPlainTextStyle. Save later writes the wrapped form, which begins with '<' and is not
    // wrapped again.
    if (content_[0] != '<') content_ = kPlainTextStyle + content_ + "</p>";
    // False keeps the token ids just loaded; recording here would replace them with the line
    // breaks of the present size.
    Reformat(false);
    caption_ = "MarkupKnobControl";
    modified_ = false;
    return S_OK;
  });
}

HRESULT MarkupKnobCtrl::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  MarkupKnobState state;
  const SIZE size = CurrentSize();
  state.cx = size.cx;
  state.cy = size.cy;
  state.caption = caption_;
  state.enabled = enabled_;
  state.buttonType = buttonType_;
  state.borderStyle = borderStyle_;
  state.checked = checked_;
  state.content = content_;
  state.colorType = colorType_;
  state.sizeConstraint = sizeConstraint_;
  state.longestLineBegin = longestLineBegin_;
  state.longestLineEnd = longestLineEnd_;
  const std::string bytes = EncodeKnobState(state);
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return hr;
  // A short write counts as a failure even when the stream reports success, and modified_ stays
  // set so the host can save again.
  if (written != bytes.size()) return STG_E_MEDIUMFULL;
  if (clearDirty) modified_ = false;
  return S_OK;
}

HRESULT MarkupKnobCtrl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  MarkupKnobState state;
  state.caption = caption_;
  state.content = content_;
  // Only the two texts vary in length, and this constraint alone adds the two token ids, 8 bytes,
  // so the result is an upper bound whatever the current constraint.
  state.sizeConstraint = kKnobKeepLineLayout;
  size->QuadPart = EncodeKnobState(state).size();
  return S_OK;
}

HRESULT MarkupKnobCtrl::InitNew() { return S_OK; }

// ISpecifyPropertyPages

HRESULT MarkupKnobCtrl::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  constexpr CLSID kPages[] = {CLSID_MarkupKnobContentPage, CLSID_MarkupKnobAttributesPage};
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof kPages));
  // The count is 0 when the allocation fails, so the caller never walks a null array. On success
  // the caller frees the array with CoTaskMemFree.
  pages->cElems = pages->pElems ? 2 : 0;
  if (!pages->pElems) return E_OUTOFMEMORY;
  std::memcpy(pages->pElems, kPages, sizeof kPages);
  return S_OK;
}

// Layout and painting.

SIZE MarkupKnobCtrl::CurrentSize() const {
  // The live widget decides; extent_ stands in before the window exists and after it is gone.
  if (const QWidget* widget = window_.Widget()) return SIZE{widget->width(), widget->height()};
  return extent_;
}

// A colour type other than these two leaves backColor_ unchanged. The face colour is remembered so
// that Paint can notice when the system's colours change.
void MarkupKnobCtrl::RecomputeBackground() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (colorType_ == kKnobColorStandard) backColor_ = face;
  if (colorType_ == kKnobColorLighter) backColor_ = Lighten(face, 20);
  lastFaceColor_ = face;
}

void MarkupKnobCtrl::Layout() {
  // The sides are inclusive, so right == left is still one pixel wide and right < left means no
  // room at all.
  if (!pane_.HasFormatter() || contentRect_.right < contentRect_.left) return;
  // The formatter takes exclusive right and bottom sides, hence the added 1.
  pane_.FormatOnScreen(
      RECT{contentRect_.left, contentRect_.top, contentRect_.right + 1, contentRect_.bottom + 1},
      0.0, backColor_);
}

void MarkupKnobCtrl::Reformat(bool captureWidestLine) {
  if (!pane_.HasFormatter()) return;
  HRESULT hr = pane_.LoadText(content_);
  // Content the formatter rejects is replaced on screen only; content_ keeps the text, so reading
  // or saving it returns what was set.
  if (hr == E_INVALIDARG) hr = pane_.LoadText(LoadStringText(ThisModule(), kUnparseableString));
  if (FAILED(hr)) {
    MessageBox(nullptr, "An undescribed error stopped formatting of the entered HTML", nullptr,
               MB_OK);
    return;
  }
  // Comes before SizeToContent, which would otherwise measure a line of the previous text.
  if (captureWidestLine && sizeConstraint_ == kKnobKeepLineLayout) RecordWidestLine();
  SizeToContent();
}

// The caller makes sure that there is a formatter. The content rectangle is worked out afresh
// because SizeToContent may have shrunk it to the text.
void MarkupKnobCtrl::RecordWidestLine() {
  const SIZE size = CurrentSize();
  contentRect_ = KnobContentRect(buttonType_, size.cx, size.cy);
  Layout();
  int first = 0, last = 0;
  pane_.Formatter()->WidestLine(&first, &last);
  longestLineBegin_ = first;
  longestLineEnd_ = last;
}

void MarkupKnobCtrl::SizeToContent() {
  // SetWindowPos below can bring a size message back into the control; sizing_ stops that from
  // starting another round here or in Sized.
  if (sizing_) return;
  const SIZE size = CurrentSize();
  contentRect_ = KnobContentRect(buttonType_, size.cx, size.cy);
  if (!content_.empty() && pane_.HasFormatter()) {
    // Fits height and width to the text but never widens: the text was wrapped to the present
    // width, so only unused space at the right is cut.
    if (sizeConstraint_ == kKnobFitToText) {
      Layout();
      contentRect_.bottom = contentRect_.top + pane_.ContentHeight() - 1;
      // With left 17 and a text 50 wide, right becomes 17 + 50 - 1 = 66; a radio button then asks
      // for 50 + 4 + 15 = 69 pixels.
      const LONG right = contentRect_.left + pane_.ContentWidth() - 1;
      if (right < contentRect_.right) contentRect_.right = right;
    } else if (sizeConstraint_ == kKnobKeepLineLayout) {
      int width = 0;
      // The width comes from the recorded line, not from the window, so the same tokens stay on
      // that line when fonts measure differently.
      if (HDC screen = ScreenMeasuringDC())
        pane_.Formatter()->MeasureWidth(screen, longestLineBegin_, longestLineEnd_, &width);
      contentRect_.right = contentRect_.left + width - 1;
      // Room without a practical limit while the height is unknown; half of INT_MAX lets Layout
      // add 1 without overflow. The true height replaces it after the layout.
      contentRect_.bottom = INT_MAX / 2;
      Layout();
      contentRect_.bottom = contentRect_.top + pane_.ContentHeight() - 1;
    } else {
      Layout();
    }
    if (sizeConstraint_ == kKnobFitToText || sizeConstraint_ == kKnobKeepLineLayout) {
      // Inclusive sides again: the width is right - left + 1, and KnobSizeForContent adds the
      // padding, indicator or edge.
      const SIZE wanted =
          KnobSizeForContent(buttonType_, contentRect_.right - contentRect_.left + 1,
                             contentRect_.bottom - contentRect_.top + 1);
      sizing_ = true;
      if (window_.Handle())
        SetWindowPos(window_.Handle(), nullptr, 0, 0, wanted.cx, wanted.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      else
        extent_ = wanted;
      sizing_ = false;
    }
  }
  // Reached under each constraint and for empty content too, so callers need not repaint for
  // themselves.
  dirty_ = true;
  Repaint();
}

// For properties that alter the picture but not the layout. Setting dirty_ matters: without it
// Paint would show the old cache_.
void MarkupKnobCtrl::Changed() {
  modified_ = true;
  dirty_ = true;
  Repaint();
}

void MarkupKnobCtrl::Repaint() {
  // Without a window there is nothing to invalidate; dirty_ stays set for the first Paint.
  if (window_.Handle()) InvalidateRect(window_.Handle(), nullptr, FALSE);
}

void MarkupKnobCtrl::Paint(QPainter& painter) {
  // A changed system colour is found here, at paint time, and makes the cached picture stale.
  if (GetSysColor(COLOR_BTNFACE) != lastFaceColor_) {
    RecomputeBackground();
    dirty_ = true;
  }
  const QSize size = window_.Widget()->size();
  // The size is compared as well, so a cache of another size is never stretched or cut to fit.
  if (dirty_ || cache_.size() != size) {
    cache_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter onCache(&cache_);
    Render(onCache, size);
    dirty_ = false;
  }
  painter.drawImage(0, 0, cache_);
}

// Paints from back to front: background, indicator or button face, border edge, text, focus frame.
// A later layer covers an earlier one, so the order matters.
void MarkupKnobCtrl::Render(QPainter& painter, const QSize& size) {
  painter.fillRect(QRect(QPoint(0, 0), size), ColorOf(backColor_));
  QWidget* widget = window_.Widget();
  QStyle* style = widget->style();
  QStyleOptionButton option;
  option.initFrom(widget);
  // The focus frame is drawn separately below from focusShown_, and hovering does not set dirty_,
  // so neither may enter the cached picture through the style.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (enabled_)
    option.state |= QStyle::State_Enabled;
  else
    option.state &= ~QStyle::State_Enabled;
  // The button looks pushed only while the pointer is over it, so dragging off shows that letting
  // go will do nothing.
  const bool pushed = pressed_ && inside_;
  if (buttonType_ == kKnobRadio || buttonType_ == kKnobCheck) {
    // Centres a square of 13 pixels: in a height of 20 it starts at (20 - 13) / 2 = 3. Its width
    // fits within kKnobIndicatorRoom.
    option.rect = QRect(0, (size.height() - 13) / 2, 13, 13);
    option.state |= checked_ ? QStyle::State_On : QStyle::State_Off;
    if (pushed) option.state |= QStyle::State_Sunken;
    style->drawPrimitive(
        buttonType_ == kKnobRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
        &option, &painter, widget);
  } else if (buttonType_ == kKnobPush) {
    option.rect = QRect(QPoint(0, 0), size);
    option.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, widget);
  }

  HDC dc = CreatePainterDC(&painter);
  if (const UINT edge = KnobEdge(borderStyle_)) {
    // The edge lies 3 pixels outside the content; right and bottom get 4 because DrawEdge takes
    // exclusive sides. Content from 4 to 95 gives 1 to 99, so the last column drawn is 98.
    RECT around{contentRect_.left - 3, contentRect_.top - 3, contentRect_.right + 4,
                contentRect_.bottom + 4};
    DrawEdge(dc, &around, edge, BF_RECT);
  }
  if (pane_.HasFormatter() && !content_.empty()) {
    if (enabled_) {
      pane_.SetDrawFlags(1);
      pane_.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    } else {
      pane_.SetDrawFlags(3);
    }
    pane_.SetBackColor(backColor_);
    POINT origin{0, 0};
    // The text is drawn from the origin, so the origin is moved to the content's corner and put
    // back afterwards.
    SetViewportOrgEx(dc, contentRect_.left, contentRect_.top, &origin);
    pane_.Formatter()->Draw(dc);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  }
  DeleteDC(dc);

  if (Clickable() && focusShown_) {
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(contentRect_.left - kKnobPad, contentRect_.top - kKnobPad),
                           QPoint(contentRect_.right + kKnobPad, contentRect_.bottom + kKnobPad)));
  }
}

void MarkupKnobCtrl::Sized() {
  // The host's size stands: the content is laid out for it. (The control fits itself to its
  // text when it gets its window and when the text, type or constraint changes.)
  if (sizing_) return;
  // Sizes that SizeToContent asked for do not get this far; it has already set contentRect_ and
  // the layout for them.
  const SIZE size = CurrentSize();
  contentRect_ = KnobContentRect(buttonType_, size.cx, size.cy);
  Layout();
  dirty_ = true;
  Repaint();
}

void MarkupKnobCtrl::MinMaxInfo(MINMAXINFO* info) const {
  if (!info) return;
  const SIZE size = CurrentSize();
  // The same least side that KnobSizeForContent keeps to.
  info->ptMinTrackSize = POINT{kKnobMinimumSide, kKnobMinimumSide};
  info->ptMaxSize = POINT{size.cx, size.cy};
}

// Input.

void MarkupKnobCtrl::LeftButtonDown(LPARAM at) {
  if (!Clickable()) return;
  // A sink may release the control during the call; this reference keeps it alive until the last
  // line.
  AddRef();
  FireMouse(true, GET_X_LPARAM(at), GET_Y_LPARAM(at));
  pressed_ = inside_ = true;
  dirty_ = true;
  Repaint();
  // Focus is taken after pressed_ is set, because FocusChanged fires a click when focus arrives
  // without a press; in the other order one press would click twice.
  if (QWidget* widget = window_.Widget()) widget->setFocus(Qt::MouseFocusReason);
  Release();
}

void MarkupKnobCtrl::MouseMoved(LPARAM at) {
  if (!pressed_ || !window_.Widget()) return;
  const bool now = window_.Widget()->rect().contains(GET_X_LPARAM(at), GET_Y_LPARAM(at));
  // Moves that do not cross the border change nothing, so they cost no new rendering.
  if (now == inside_) return;
  inside_ = now;
  dirty_ = true;
  Repaint();
}

void MarkupKnobCtrl::LeftButtonUp(LPARAM at) {
  // A release whose press began elsewhere is ignored.
  if (!Clickable() || !pressed_) return;
  AddRef();
  pressed_ = false;
  // Letting go outside the button cancels the press: no check change, no mouse-up event and no
  // click.
  if (inside_) {
    if (enabled_) {
      // A check button toggles, while a radio button can only be switched on by the mouse. This
      // happens before the events, so a sink that asks sees the new state.
      if (buttonType_ == kKnobCheck) checked_ = !checked_;
      if (buttonType_ == kKnobRadio) checked_ = TRUE;
    }
    FireMouse(false, GET_X_LPARAM(at), GET_Y_LPARAM(at));
    FireClick();
  }
  dirty_ = true;
  Repaint();
  Release();
}

void MarkupKnobCtrl::RightButtonUp(LPARAM at) {
  HMENU menu = LoadMenu(ThisModule(), kCopyMenu);
  if (!menu) return;
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // The message gives the position within the window, but the menu is placed in screen
  // coordinates.
  ClientToScreen(window_.Handle(), &point);
  // The menu runs its own message loop, in which the host may let the control go.
  AddRef();
  // TPM_RETURNCMD returns the chosen id instead of posting it, so Command is called directly; 0
  // means that the menu was dismissed.
  const UINT chosen = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x,
                                     point.y, 0, window_.Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen) Command(chosen);
  Release();
}

bool MarkupKnobCtrl::KeyDown(WPARAM key) {
  if (!Clickable() || key != VK_SPACE) return false;
  // A held key repeats this message; only the first one changes the picture. inside_ is set as
  // well, since Render shows a push only when both are true.
  if (!pressed_) {
    pressed_ = inside_ = true;
    dirty_ = true;
    Repaint();
  }
  return true;
}

bool MarkupKnobCtrl::KeyUp(WPARAM key) {
  if (!Clickable() || key != VK_SPACE) return false;
  AddRef();
  // Cleared, and the check state changed, before FireClick, so sinks meet the control in its final
  // state. The keyboard fires no mouse events.
  pressed_ = false;
  if (buttonType_ == kKnobRadio || buttonType_ == kKnobCheck) checked_ = !checked_;
  dirty_ = true;
  Repaint();
  FireClick();
  Release();
  return true;
}

void MarkupKnobCtrl::FocusChanged(bool gained) {
  AddRef();
  if (Clickable()) {
    // Render draws the dotted frame from this flag, so a change of focus needs a new picture.
    focusShown_ = gained;
    dirty_ = true;
    Repaint();
  }
  if (site_) site_->OnFocusChange(gained ? TRUE : FALSE);
  // Focus gained by Tab or from code counts as a click; with a press under way the click waits for
  // LeftButtonUp.
  if (gained && !pressed_) FireClick();
  Release();
}

void MarkupKnobCtrl::Command(UINT id) {
  if (id == kCopyContentsCommand) pane_.CopyToClipboard();
}

void MarkupKnobCtrl::WindowGone() {
  // No button-up message will follow for a destroyed window, so an unfinished press is dropped.
  pressed_ = false;
  // The site belongs to one window's lifetime; CreateControlWindow takes a new one next time.
  LetSiteGo();
}

void MarkupKnobCtrl::LetSiteGo() {
  if (site_) site_->Release();
  // Null marks the reference as given back, so calling this again is harmless.
  site_ = nullptr;
}

// Events.

void MarkupKnobCtrl::FireMouse(bool down, LONG x, LONG y) {
  const SHORT shift = ShiftState();
  // A copy for the length of the calls, so a handler that replaces the sink does not affect this
  // event.
  Face<IMarkupKnobSink> host = eventSink_;
  if (down) {
    events_.Fire([&](DMarkupKnobEvents* sink) { sink->MouseDown(1, shift, x, y); });
    if (!host.IsEmpty()) host->MouseDown(1, shift, x, y);
  } else {
    // The order is reversed from the press: here the host's sink hears first and the connected
    // sinks after it.
    if (!host.IsEmpty()) host->MouseUp(1, shift, x, y);
    events_.Fire([&](DMarkupKnobEvents* sink) { sink->MouseUp(1, shift, x, y); });
  }
}

void MarkupKnobCtrl::FireClick() {
  // Connected sinks come first, then Notify tells the button sink and last the host's event sink.
  events_.Fire([](DMarkupKnobEvents* sink) { sink->Click(); });
  Notify();
}

void MarkupKnobCtrl::Notify() {
  // The sinks are held for the calls, so a sink replaced meanwhile stays valid.
  Face<IMarkupKnobButtonSink> button = buttonSink_;
  Face<IMarkupKnobSink> events = eventSink_;
  // Each sink has its own try, so an exception from the button sink does not keep the event sink
  // from its click or skip the caller's Release.
  try {
    if (!button.IsEmpty()) button->Notify();
  } catch (...) {
  }
  try {
    if (!events.IsEmpty()) events->Click();
  } catch (...) {
  }
}
