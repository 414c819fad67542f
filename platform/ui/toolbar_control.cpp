/*
 * Keeps a toolbar's buttons, labels and settings in one ToolbarState and serves them from two
 * sides. Messages reach WindowProc, which changes the state and, where sizes or positions may
 * change, recomputes the button rectangles through LayOutToolbar; other changes just repaint. The
 * widget paints from those rectangles and hit-tests the mouse against them through the control,
 * then sends WM_COMMAND, TBN_DROPDOWN or a tooltip request. A button, its rectangle and the hot
 * and pressed numbers share one index, so a change to the button list has to be followed by a
 * layout before the next paint or hit test.
 */
#include "platform/ui/toolbar_control.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/edges.h"
#include "platform/ui/images.h"
#include "platform/ui/toolbar_layout.h"
#include "platform/ui/window_api.h"

// Holds what the messages set and what the mouse and the layout add to it. `rects` is derived: it
// is rebuilt as a whole from Items() and Geometry(), one entry per button, and is stale until that
// happens.
class ToolbarState {
 public:
  struct Button {
    TBBUTTON tb{};
    int width = 0;  // TBIF_SIZE; 0: the common width
  };

  std::vector<Button> buttons;
  // A button refers to its label by position here, so entries are appended and not removed or
  // reordered.
  std::vector<QString> strings;
  HIMAGELIST images = nullptr;
  HIMAGELIST hotImages = nullptr;
  int imageWidth = 16;
  int imageHeight = 15;
  int textRows = 1;
  int minWidth = 0;
  int maxWidth = 0;
  int fixedWidth = 0;
  int fixedHeight = 0;
  int indent = 0;
  int rows = 1;
  DWORD extendedStyle = 0;
  int hot = -1;
  // The button held down by the mouse, -1 for none. TBSTATE_PRESSED is separate: TB_PRESSBUTTON
  // sets it on the button itself.
  int pressed = -1;
  std::vector<RECT> rects;

  // The first match wins when buttons share a command. Separators are skipped, as one with command
  // 0 would otherwise hide a real button with command 0.
  int IndexOf(int command) const {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (!(buttons[i].tb.fsStyle & BTNS_SEP) && buttons[i].tb.idCommand == command)
        return static_cast<int>(i);
    return -1;
  }
  QString Label(size_t i) const {
    const INT_PTR at = buttons[i].tb.iString;
    return at >= 0 && static_cast<size_t>(at) < strings.size() ? strings[static_cast<size_t>(at)]
                                                               : QString();
  }
  // Gathers the settings for the layout functions. Labels of hidden buttons count towards the
  // widest too, so hiding a button leaves the common width unchanged.
  ToolbarGeometry Geometry(const QFontMetrics& metrics, DWORD style) const {
    ToolbarGeometry g;
    g.imageWidth = imageWidth;
    g.imageHeight = imageHeight;
    g.textRows = textRows;
    g.textLineHeight = metrics.height();
    for (size_t i = 0; i < buttons.size(); ++i) {
      const QString label = Label(i);
      if (!label.isEmpty())
        g.widestLabel =
            std::max(g.widestLabel, metrics.horizontalAdvance(QString(label).remove('&')));
    }
    g.minWidth = minWidth;
    g.maxWidth = maxWidth;
    g.fixedWidth = fixedWidth;
    g.fixedHeight = fixedHeight;
    g.indent = indent;
    g.vertical = style & CCS_VERT;
    g.dropDownArrows = extendedStyle & TBSTYLE_EX_DRAWDDARROWS;
    return g;
  }
  std::vector<ToolbarItem> Items() const {
    std::vector<ToolbarItem> items;
    for (const Button& b : buttons) {
      ToolbarItem item;
      item.separator = b.tb.fsStyle & BTNS_SEP;
      item.hidden = b.tb.fsState & TBSTATE_HIDDEN;
      item.separatorWidth = item.separator ? b.tb.iBitmap : 0;
      item.width = b.width;
      item.dropDown = b.tb.fsStyle & BTNS_DROPDOWN;
      item.wholeDropDown = b.tb.fsStyle & BTNS_WHOLEDROPDOWN;
      items.push_back(item);
    }
    return items;
  }
};

namespace {

// The offset of the buttons inside the toolbar.
constexpr int kMargin = 1;

// Decides whether a press opens the drop-down or starts a click. For a split button from x 0 to 37
// with arrows on, 37 - 14 = 23, so x 23 to 36 is the arrow. Without the arrows style a
// BTNS_DROPDOWN button clicks like a plain one.
bool IsArrowPart(const ToolbarState::Button& b, const RECT& r, int x, bool arrows) {
  if (b.tb.fsStyle & BTNS_WHOLEDROPDOWN) return true;
  return (b.tb.fsStyle & BTNS_DROPDOWN) && arrows && x >= r.right - kDropDownArrowWidth;
}

// The thin frame of a flat button: raised under the mouse, sunken while down.
void DrawButtonFrame(QPainter& p, const QRect& r, bool sunken) {
  // QRect::right() is the last pixel inside and RECT's right is one past it, so the width is
  // added: left 10 and width 23 give 33, not 32.
  RECT frame{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  DrawEdge(p, &frame, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

}  // namespace

// The toolbar's surface: paints the buttons and turns the mouse into clicks, drop-downs and
// tooltip requests.
class ToolbarWidget final : public QWidget {
 public:
  ToolbarWidget(ToolbarControl* control, QWidget* parent) : QWidget(parent), control_(control) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // No move arrives once the mouse is outside, so without this the last hot button would stay
  // raised.
  void leaveEvent(QEvent*) override {
    State().hot = -1;
    update();
  }
  bool event(QEvent* event) override;

 private:
  ToolbarState& State() { return *control_->state_; }
  bool Shown(size_t i) const;
  ToolbarControl* control_;
};

// False for a button without area, such as a hidden one, and for an index not laid out yet. With
// TBSTYLE_EX_HIDECLIPPEDBUTTONS a button crossing the right or bottom edge is dropped whole;
// HitTest has to apply the same test, or unpainted buttons could be clicked.
bool ToolbarWidget::Shown(size_t i) const {
  const ToolbarState& s = *control_->state_;
  if (i >= s.rects.size() || IsRectEmpty(s.rects[i])) return false;
  if (!(s.extendedStyle & TBSTYLE_EX_HIDECLIPPEDBUTTONS)) return true;
  const RECT& r = s.rects[i];
  return r.right <= width() && r.bottom <= height();
}

void ToolbarWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ToolbarState& s = State();
  p.fillRect(rect(), palette().color(QPalette::Button));
  const QFontMetrics metrics(font());
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    if (!Shown(i)) continue;
    const ToolbarState::Button& b = s.buttons[i];
    const QRect r(s.rects[i].left, s.rects[i].top, RectWidth(s.rects[i]), RectHeight(s.rects[i]));
    if (b.tb.fsStyle & BTNS_SEP) {
      p.setPen(palette().color(QPalette::Mid));
      if (control_->Style() & CCS_VERT) {
        const int y = r.center().y();
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
      } else {
        const int x = r.center().x();
        p.drawLine(x, r.top() + 2, x, r.bottom() - 2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(x + 1, r.top() + 2, x + 1, r.bottom() - 2);
      }
      continue;
    }
    const bool enabled = b.tb.fsState & TBSTATE_ENABLED;
    const bool checked = b.tb.fsState & TBSTATE_CHECKED;
    // A mouse press looks sunken while the mouse is over the same button; dragging off drops the
    // look and dragging back restores it, matching where a release counts as a click.
    const bool down = checked || (b.tb.fsState & TBSTATE_PRESSED) ||
                      (s.pressed == static_cast<int>(i) && s.hot == static_cast<int>(i));
    const bool hot = enabled && s.hot == static_cast<int>(i);
    // Has to match the condition under which LayOutToolbar adds kDropDownArrowWidth, or the face
    // would lose 14 pixels the layout did not add.
    const bool arrows =
        (b.tb.fsStyle & BTNS_WHOLEDROPDOWN) ||
        ((b.tb.fsStyle & BTNS_DROPDOWN) && (s.extendedStyle & TBSTYLE_EX_DRAWDDARROWS));
    const QRect face = arrows ? r.adjusted(0, 0, -kDropDownArrowWidth, 0) : r;
    if (checked && !hot) p.fillRect(r.adjusted(1, 1, -1, -1), palette().color(QPalette::Midlight));
    if (down || hot || !(control_->Style() & TBSTYLE_FLAT)) DrawButtonFrame(p, r, down);
    const int shift = down ? 1 : 0;
    HIMAGELIST list = hot && s.hotImages ? s.hotImages : s.images;
    QPixmap image = ImageListPixmap(list, b.tb.iBitmap);
    if (!image.isNull()) {
      if (!enabled) image = QIcon(image).pixmap(image.size(), QIcon::Disabled);
      // Centred by the size from TB_SETBITMAPSIZE: a 16 pixel image in a 23 pixel face starts (23
      // - 16) / 2 = 3 pixels in. `shift` moves it one pixel while the button is down.
      p.drawPixmap(face.left() + (face.width() - s.imageWidth) / 2 + shift, face.top() + 3 + shift,
                   image);
    }
    const QString label = s.Label(i);
    if (s.textRows > 0 && !label.isEmpty()) {
      p.setPen(
          palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      // With 3 pixels above the image and 1 between image and label, 3 remain below the text of
      // the 7 that ToolbarButtonSize adds to the height.
      const QRect text(face.left() + 1 + shift, face.top() + 3 + s.imageHeight + 1 + shift,
                       face.width() - 2, s.textRows * metrics.height());
      p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                 label);
    }
    if (arrows) {
      // For a button whose pixels run from 0 to 36, the centre is 36 - 7 = 29, the middle of the
      // arrow strip 23 to 36, and the triangle spans 26 to 32.
      const int cx = r.right() - kDropDownArrowWidth / 2;
      const int cy = r.center().y();
      p.setPen(Qt::NoPen);
      p.setBrush(
          palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      const QPoint arrow[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
      p.drawPolygon(arrow, 3);
      p.setBrush(Qt::NoBrush);
      if (hot && !(b.tb.fsStyle & BTNS_WHOLEDROPDOWN)) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(face.right(), r.top() + 2, face.right(), r.bottom() - 2);
      }
    }
  }
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int hot = control_->HitTest(POINT{at.x(), at.y()});
  if (hot != State().hot) {
    State().hot = hot;
    update();
  }
  event->accept();
}

void ToolbarWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int index = control_->HitTest(POINT{at.x(), at.y()});
  ToolbarState& s = State();
  if (index < 0 || !(s.buttons[static_cast<size_t>(index)].tb.fsState & TBSTATE_ENABLED)) return;
  const ToolbarState::Button& b = s.buttons[static_cast<size_t>(index)];
  const RECT r = s.rects[static_cast<size_t>(index)];
  if (IsArrowPart(b, r, at.x(), s.extendedStyle & TBSTYLE_EX_DRAWDDARROWS)) {
    // The handle, rectangle and button are copied before the call, since the parent may change the
    // buttons or destroy the toolbar while handling TBN_DROPDOWN.
    const HWND self = control_->Handle();
    NMTOOLBAR drop{};
    drop.iItem = b.tb.idCommand;
    drop.tbButton = b.tb;
    drop.rcButton = r;
    s.pressed = index;
    update();
    NotifyParent(self, &drop.hdr, TBN_DROPDOWN);
    // Tested through the local handle, because the control and this widget may be gone. With
    // `pressed` cleared, a release that comes afterwards sends no WM_COMMAND.
    if (IsWindow(self)) {
      State().pressed = -1;
      update();
    }
    return;
  }
  s.pressed = index;
  update();
}

void ToolbarWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  ToolbarState& s = State();
  const int pressed = std::exchange(s.pressed, -1);
  update();
  if (event->button() != Qt::LeftButton || pressed < 0) return;
  const QPoint at = event->position().toPoint();
  if (control_->HitTest(POINT{at.x(), at.y()}) != pressed) return;
  ToolbarState::Button& b = s.buttons[static_cast<size_t>(pressed)];
  // Toggled before the parent is told, so a handler asking TB_ISBUTTONCHECKED gets the new state.
  if (b.tb.fsStyle & BTNS_CHECK) b.tb.fsState ^= TBSTATE_CHECKED;
  const HWND self = control_->Handle();
  HWND parent = GetParent(self);
  // Sent last, with no member touched afterwards, because the handler may destroy the toolbar.
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(b.tb.idCommand, BN_CLICKED),
                reinterpret_cast<LPARAM>(self));
}

// Answers Qt's tooltip event by sending the control a TTN_GETDISPINFOA request, which OnNotify can
// pass to the parent. Disabled buttons are asked about too, as HitTest ignores the enabled state.
bool ToolbarWidget::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = control_->HitTest(POINT{help->pos().x(), help->pos().y()});
  const ToolbarState& s = State();
  if (index < 0 || !(control_->Style() & TBSTYLE_TOOLTIPS)) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  NMTTDISPINFO info{};
  info.hdr.hwndFrom = control_->Handle();
  info.hdr.idFrom = static_cast<UINT_PTR>(s.buttons[static_cast<size_t>(index)].tb.idCommand);
  info.hdr.code = TTN_GETDISPINFOA;
  SendMessage(control_->Handle(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  // Ends the text inside the buffer even if the answer filled it to the last byte. A string given
  // through lpszText has to outlive the handler, because it is read after the call returns.
  info.szText[sizeof info.szText - 1] = '\0';
  const char* text = info.lpszText ? info.lpszText : info.szText;
  if (!*text) {
    QToolTip::hideText();
    return true;
  }
  const RECT& r = s.rects[static_cast<size_t>(index)];
  QToolTip::showText(help->globalPos(), QString::fromUtf8(text), this,
                     QRect(r.left, r.top, RectWidth(r), RectHeight(r)));
  return true;
}

// Defined here, like the destructor, because the header only forward-declares ToolbarState and
// unique_ptr needs the complete type to delete it.
ToolbarControl::ToolbarControl() : state_(std::make_unique<ToolbarState>()) {}

// The window goes in the destructor's body, while state_ still exists, so messages and widget
// events during the teardown can still read it.
ToolbarControl::~ToolbarControl() { DestroyWindow(); }

QWidget* ToolbarControl::MakeWidget(QWidget* parent) { return new ToolbarWidget(this, parent); }

// Right and bottom edges are exclusive: with buttons at x 0 to 23 and 23 to 46, x 23 hits the
// second. Hidden buttons, separators and the margin give -1, as does a clipped button under
// TBSTYLE_EX_HIDECLIPPEDBUTTONS.
int ToolbarControl::HitTest(POINT point) const {
  const ToolbarState& s = *state_;
  for (size_t i = 0; i < s.rects.size(); ++i) {
    const RECT& r = s.rects[i];
    if (IsRectEmpty(r) || (s.buttons[i].tb.fsStyle & BTNS_SEP)) continue;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
      if ((s.extendedStyle & TBSTYLE_EX_HIDECLIPPEDBUTTONS) && Widget() &&
          (r.right > Widget()->width() || r.bottom > Widget()->height()))
        return -1;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Passes on the tooltip requests the toolbar sent to itself, with the same record, so the parent
// writes its answer straight into the caller's NMTTDISPINFO. Without a parent *result stays
// untouched and the request still counts as handled.
BOOL ToolbarControl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->hwndFrom == Handle() &&
      (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
    if (HWND parent = GetParent(Handle()))
      *result = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
    return TRUE;
  }
  return Window::OnNotify(wParam, lParam, result);
}

LRESULT ToolbarControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ToolbarState& s = *state_;
  // Rebuilds all rectangles from the current state. LayOutToolbar starts at 0 across the bar, so
  // the buttons are then moved by kMargin, down in a row and right in a column. Hidden ones stay
  // empty, as both of their edges move together.
  auto relayout = [&] {
    const QFontMetrics metrics(Widget() ? Widget()->font() : QFont());
    s.rects = LayOutToolbar(s.Items(), s.Geometry(metrics, Style()));
    for (RECT& r : s.rects) {
      if (Style() & CCS_VERT) {
        r.left += kMargin;
        r.right += kMargin;
      } else {
        r.top += kMargin;
        r.bottom += kMargin;
      }
    }
    if (Widget()) Widget()->update();
  };
  auto byCommand = [&](WPARAM command) { return s.IndexOf(static_cast<int>(command)); };
  // Changes one state bit of the button with that command. Hiding moves the neighbours and needs a
  // layout, while the other bits change the look alone. TRUE means the button was found, not that
  // its state changed.
  auto setState = [&](WPARAM command, BYTE bit, bool on) -> LRESULT {
    const int index = byCommand(command);
    if (index < 0) return FALSE;
    BYTE& state = s.buttons[static_cast<size_t>(index)].tb.fsState;
    const BYTE before = state;
    state = on ? (state | bit) : (state & ~bit);
    if (before != state) {
      if (bit == TBSTATE_HIDDEN)
        relayout();
      else if (Widget())
        Widget()->update();
    }
    return TRUE;
  };
  auto stateOf = [&](WPARAM command, BYTE bit) -> LRESULT {
    const int index = byCommand(command);
    return index >= 0 && (s.buttons[static_cast<size_t>(index)].tb.fsState & bit) ? TRUE : FALSE;
  };
  const QFontMetrics metrics(Widget() ? Widget()->font() : QFont());
  switch (message) {
    case WM_CREATE:
      relayout();
      break;
    case WM_SIZE:
      // The rectangles do not depend on the window's size, but which buttons count as clipped
      // does.
      if (Widget()) Widget()->update();
      break;
    case TB_ENABLEBUTTON:
      return setState(wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:
      return setState(wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON:
      return setState(wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON:
      return setState(wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
      return stateOf(wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
      return stateOf(wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONHIDDEN:
      return stateOf(wParam, TBSTATE_HIDDEN);
    case TB_SETSTATE: {
      const int index = byCommand(wParam);
      if (index < 0) return FALSE;
      // Replaces the whole byte, so a value without TBSTATE_ENABLED disables the button. The
      // hidden bit may change too, hence the layout.
      s.buttons[static_cast<size_t>(index)].tb.fsState = static_cast<BYTE>(LOWORD(lParam));
      relayout();
      return TRUE;
    }
    case TB_GETSTATE: {
      const int index = byCommand(wParam);
      return index < 0 ? -1 : s.buttons[static_cast<size_t>(index)].tb.fsState;
    }
    case TB_ADDBUTTONS:
    case TB_INSERTBUTTON: {
      const auto* added = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!added) return FALSE;
      // TB_ADDBUTTONS takes an array of wParam records, TB_INSERTBUTTON a single one. An insert
      // index beyond the end appends: 9 with 4 buttons becomes position 4.
      const size_t count = message == TB_ADDBUTTONS ? wParam : 1;
      size_t at = s.buttons.size();
      if (message == TB_INSERTBUTTON && wParam < s.buttons.size()) at = wParam;
      for (size_t i = 0; i < count; ++i) {
        ToolbarState::Button b;
        b.tb = added[i];
        s.buttons.insert(s.buttons.begin() + static_cast<long>(at + i), b);
      }
      relayout();
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if (wParam >= s.buttons.size()) return FALSE;
      s.buttons.erase(s.buttons.begin() + static_cast<long>(wParam));
      relayout();
      return TRUE;
    case TB_GETBUTTON:
      if (wParam >= s.buttons.size() || !lParam) return FALSE;
      *reinterpret_cast<TBBUTTON*>(lParam) = s.buttons[wParam].tb;
      return TRUE;
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(s.buttons.size());
    case TB_COMMANDTOINDEX:
      return byCommand(wParam);
    case TB_ADDSTRING:
      if (!lParam) return -1;
      s.strings.push_back(TextOfParam(lParam));
      relayout();
      return static_cast<LRESULT>(s.strings.size() - 1);
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      const int index = message == TB_GETRECT ? byCommand(wParam) : static_cast<int>(wParam);
      if (index < 0 || static_cast<size_t>(index) >= s.rects.size() || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = s.rects[static_cast<size_t>(index)];
      return TRUE;
    }
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_SETBUTTONSIZE:
      s.fixedWidth = LOWORD(lParam);
      s.fixedHeight = HIWORD(lParam);
      relayout();
      return TRUE;
    case TB_SETBITMAPSIZE:
      s.imageWidth = std::max<int>(LOWORD(lParam), 1);
      s.imageHeight = std::max<int>(HIWORD(lParam), 1);
      relayout();
      return TRUE;
    case TB_GETBUTTONSIZE: {
      const SIZE size = ToolbarButtonSize(s.Geometry(metrics, Style()));
      return MAKELONG(size.cx, size.cy);
    }
    case TB_SETBUTTONWIDTH:
      s.minWidth = LOWORD(lParam);
      s.maxWidth = HIWORD(lParam);
      relayout();
      return TRUE;
    case TB_SETMAXTEXTROWS:
      s.textRows = static_cast<int>(wParam);
      relayout();
      return TRUE;
    case TB_GETTEXTROWS:
      return s.textRows;
    case TB_SETROWS: {
      s.rows = std::max<int>(LOWORD(wParam), 1);
      relayout();
      if (lParam) {
        const SIZE extent = ToolbarExtent(s.rects);
        *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, extent.cx, extent.cy};
      }
      return 0;
    }
    case TB_GETROWS: {
      if (!(Style() & CCS_VERT)) return 1;
      LRESULT rows = 0;
      for (const auto& b : s.buttons)
        if (!(b.tb.fsState & TBSTATE_HIDDEN) && !(b.tb.fsStyle & BTNS_SEP)) ++rows;
      return rows;
    }
    case TB_SETINDENT:
      s.indent = static_cast<int>(static_cast<INT_PTR>(wParam));
      relayout();
      return TRUE;
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST: {
      HIMAGELIST& list = message == TB_SETIMAGELIST ? s.images : s.hotImages;
      // Hands back the previous handle; neither list is destroyed here. No layout is needed, as
      // the image size comes from TB_SETBITMAPSIZE and not from the list.
      HIMAGELIST previous = std::exchange(list, reinterpret_cast<HIMAGELIST>(lParam));
      if (Widget()) Widget()->update();
      return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s.images);
    case TB_GETHOTIMAGELIST:
      return reinterpret_cast<LRESULT>(s.hotImages);
    case TB_GETBUTTONINFO:
    case TB_SETBUTTONINFO: {
      auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
      if (!info) return -1;
      // By index a separator can be reached too, which the lookup by command skips. An index past
      // the end and an unknown command both give -1.
      const int index = (info->dwMask & TBIF_BYINDEX)
                            ? (wParam < s.buttons.size() ? static_cast<int>(wParam) : -1)
                            : byCommand(wParam);
      if (index < 0) return -1;
      ToolbarState::Button& b = s.buttons[static_cast<size_t>(index)];
      if (message == TB_GETBUTTONINFO) {
        if (info->dwMask & TBIF_COMMAND) info->idCommand = b.tb.idCommand;
        if (info->dwMask & TBIF_IMAGE) info->iImage = b.tb.iBitmap;
        if (info->dwMask & TBIF_STATE) info->fsState = b.tb.fsState;
        if (info->dwMask & TBIF_STYLE) info->fsStyle = b.tb.fsStyle;
        if (info->dwMask & TBIF_LPARAM) info->lParam = b.tb.dwData;
        if (info->dwMask & TBIF_SIZE)
          info->cx = static_cast<WORD>(
              b.width > 0 ? b.width : RectWidth(s.rects[static_cast<size_t>(index)]));
        if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
          CopyTextOut(s.Label(static_cast<size_t>(index)), static_cast<WPARAM>(info->cchText),
                      reinterpret_cast<LPARAM>(info->pszText));
        // A get returns the index, so 0 is success for the first button and a negative value means
        // failure.
        return index;
      }
      if (info->dwMask & TBIF_COMMAND) b.tb.idCommand = info->idCommand;
      if (info->dwMask & TBIF_IMAGE) b.tb.iBitmap = info->iImage;
      if (info->dwMask & TBIF_STATE) b.tb.fsState = info->fsState;
      if (info->dwMask & TBIF_STYLE) b.tb.fsStyle = info->fsStyle;
      if (info->dwMask & TBIF_LPARAM) b.tb.dwData = info->lParam;
      if (info->dwMask & TBIF_SIZE) b.width = info->cx;
      if ((info->dwMask & TBIF_TEXT) && info->pszText) {
        // The text gets a new entry, because another button may use the old one. Growing `strings`
        // does not move `buttons`, so `b` stays valid.
        s.strings.push_back(QString::fromUtf8(info->pszText));
        b.tb.iString = static_cast<INT_PTR>(s.strings.size() - 1);
      }
      relayout();
      return TRUE;
    }
    case TB_HITTEST:
      return lParam ? HitTest(*reinterpret_cast<POINT*>(lParam)) : -1;
    case TB_MOVEBUTTON: {
      const size_t from = wParam;
      const size_t to = static_cast<size_t>(lParam);
      if (from >= s.buttons.size() || to >= s.buttons.size()) return FALSE;
      // Copied before the erase. `to` is the final position: moving 1 to 3 in A B C D removes B,
      // then inserts it at 3, giving A C D B.
      const ToolbarState::Button moved = s.buttons[from];
      s.buttons.erase(s.buttons.begin() + static_cast<long>(from));
      s.buttons.insert(s.buttons.begin() + static_cast<long>(to), moved);
      relayout();
      return TRUE;
    }
    case TB_GETMAXSIZE:
      if (!lParam) return FALSE;
      *reinterpret_cast<SIZE*>(lParam) = ToolbarExtent(s.rects);
      return TRUE;
    case TB_SETEXTENDEDSTYLE: {
      const DWORD previous = std::exchange(s.extendedStyle, static_cast<DWORD>(lParam));
      relayout();
      return static_cast<LRESULT>(previous);
    }
    case TB_GETEXTENDEDSTYLE:
      return static_cast<LRESULT>(s.extendedStyle);
    case TB_AUTOSIZE: {
      HWND parent = GetParent(Handle());
      if ((Style() & CCS_NORESIZE) || !parent || !Widget()) return 0;
      RECT client{};
      GetClientRect(parent, &client);
      const SIZE button = ToolbarButtonSize(s.Geometry(metrics, Style()));
      const SIZE extent = ToolbarExtent(s.rects);
      const QPoint at = Widget()->pos();
      if (Style() & CCS_VERT) {
        // A button with its own width or an arrow can be wider than the common size, so the larger
        // counts; with no visible button the common width remains.
        const LONG width = std::max(extent.cx, button.cx) + 2 * kMargin;
        const LONG y = (Style() & CCS_NOMOVEY) ? at.y() : 0;
        const LONG x = (Style() & CCS_NOPARENTALIGN) ? at.x() : 0;
        SetWindowPos(Handle(), nullptr, x, y, width, RectHeight(client) - y, SWP_NOZORDER);
      } else {
        // A 15 pixel image with one 13 pixel label row makes a button 15 + 7 + 13 = 35 high and
        // the bar 37.
        const LONG height = button.cy + 2 * kMargin;
        const LONG y = (Style() & CCS_NOMOVEY) ? at.y() : 0;
        const LONG x = (Style() & CCS_NOPARENTALIGN) ? at.x() : 0;
        SetWindowPos(Handle(), nullptr, x, y, RectWidth(client) - x, height, SWP_NOZORDER);
      }
      return 0;
    }
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
