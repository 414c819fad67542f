/*
 * Shows a modal message box with HTML text and turns the user's click or key into an answer code.
 * The constructor derives the buttons, the default index and the icon from the style bits; once
 * the dialog exists, OnInitDialog finds the text control and Layout makes the buttons, fits the
 * text and sizes the window around it. Clicks, Enter and Escape finish through EndDialog, whose
 * value Run returns, while Help leaves the box open. Layout must run before ShowHelp, which uses
 * the text rectangle it stores to choose the help.
 */
#include "htmlkit/Balloons/HtmlMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "Common/COM/UrlHandler.h"
#include "Common/ReportMacros.h"
#include "htmlkit/Balloons/BalloonResources.h"
#include "htmlkit/Balloons/LongRunBreaks.h"
#include "platform/com/com.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/keys.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_geometry.h"

namespace {

constexpr UINT kHelpStyle = 0x4000;
constexpr int kGap = 10;
// A run of text without blanks (a path, an address) may break after this many characters.
constexpr size_t kLongestUnbroken = 32;

const char* LabelOf(int code) {
  switch (code) {
    case IDABORT:
      return "Abort";
    case IDCANCEL:
      return "Cancel";
    case IDIGNORE:
      return "Ignore";
    case IDNO:
      return "No";
    case IDRETRY:
      return "Retry";
    case IDYES:
      return "Yes";
    case IDHELP:
      return "Help";
    default:
      return "OK";
  }
}

// The system icon of the icon bits: hand, question, exclamation, asterisk.
int IconIdOf(UINT style) {
  // Only the icon bits count. For example, MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 0x20
  // and gives 32514. Zero means no icon, and then also no beep.
  switch (style & 0xF0) {
    case MB_ICONHAND:
      return 32513;
    case MB_ICONQUESTION:
      return 32514;
    case MB_ICONEXCLAMATION:
      return 32515;
    case MB_ICONASTERISK:
      return 32516;
    default:
      return 0;
  }
}

QIcon SystemIcon(int id) {
  QStyle* style = QApplication::style();
  switch (id) {
    case 32513:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 32514:
      return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case 32515:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
  }
}

// A child window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child) {
  // GetWindowRect answers in screen coordinates, but child windows are placed in client
  // coordinates, so both corners are converted before Layout calculates with them.
  RECT r{0, 0, 0, 0};
  GetWindowRect(child, &r);
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ScreenToClient(GetParent(child), &topLeft);
  ScreenToClient(GetParent(child), &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The room the box's client area has: the available area (without panels) of the screen it shows
// on, less its frame. Empty when there is no screen.
QRect RoomOnScreen(const QWidget* box) {
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().marginsRemoved(FrameMargins(box)) : QRect();
}

bool Holds(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// The order here is both the display order and the numbering that the default-button bits refer
// to.
std::vector<int> MessageBoxButtons(UINT style) {
  std::vector<int> codes;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      codes = {IDOK, IDCANCEL};
      break;
    case MB_ABORTRETRYIGNORE:
      codes = {IDABORT, IDRETRY, IDIGNORE};
      break;
    case MB_YESNOCANCEL:
      codes = {IDYES, IDNO, IDCANCEL};
      break;
    case MB_YESNO:
      codes = {IDYES, IDNO};
      break;
    case MB_RETRYCANCEL:
      codes = {IDRETRY, IDCANCEL};
      break;
    default:
      // MB_OK, and the styles that name no buttons: a box must be answerable.
      codes = {IDOK};
      break;
  }
  // This bit lies outside the type mask, so Help can join any set of buttons. It goes last and
  // leaves the indexes of the others unchanged.
  if (style & kHelpStyle) codes.push_back(IDHELP);
  return codes;
}

int MessageBoxDefaultIndex(UINT style) {
  // The second hex digit above the icon bits is a zero-based index. MB_YESNO with 0x100 gives 1,
  // the No button; with 0x200 it gives 2, which is past the two buttons, so the first one is used.
  // DefaultButton relies on this range check.
  const int index = static_cast<int>((style & 0xF00) >> 8);
  return index < static_cast<int>(MessageBoxButtons(style).size()) ? index : 0;
}

int MessageBoxSafeAnswer(UINT style) {
  const std::vector<int> codes = MessageBoxButtons(style);
  // The order decides when a style has several candidates: Yes, No, Cancel answers Cancel, not No.
  // A box with only OK matches none of them and falls through to IDOK.
  for (int safe : {IDCANCEL, IDNO, IDABORT})
    if (Holds(codes, safe)) return safe;
  return IDOK;
}

// shown_ is built from html_, not from the parameter, which has already been moved from. This
// works because html_ is declared before shown_ in the class; keep that order.
HtmlMessageBox::HtmlMessageBox(std::string html, std::string caption, UINT style,
                               std::string helpTarget)
    : Dialog(&MessageBoxTemplate()),
      html_(std::move(html)),
      shown_(WithBreaksInLongRuns(html_, kLongestUnbroken)),
      caption_(std::move(caption)),
      style_(style),
      defaultIndex_(MessageBoxDefaultIndex(style)),
      iconId_(IconIdOf(style)),
      helpTarget_(std::move(helpTarget)),
      buttons_(MessageBoxButtons(style)) {}

HtmlMessageBox::~HtmlMessageBox() = default;

INT_PTR HtmlMessageBox::Run() { return DoModal(nullptr); }

HWND HtmlMessageBox::DefaultButton() const {
  // The buttons are created with their answer codes as control ids, so the code finds the window.
  // The result is null if that button could not be made.
  return GetDlgItem(buttons_[static_cast<size_t>(defaultIndex_)]);
}

BOOL HtmlMessageBox::OnInitDialog() {
  Dialog::OnInitDialog();
  htmlWnd_ = GetDlgItem(kMessageTextId);
  // Without the text control, a plain system box asks the question instead and its answer becomes
  // this dialog's result. It gets html_ as written, so any markup shows as text.
  if (!htmlWnd_) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "m_htmlWnd != NULL");
    EndDialog(MessageBox(nullptr, html_.c_str(), caption_.c_str(), style_));
    return FALSE;
  }
  IMarkupKnob* knob = nullptr;
  if (ControlHost* host = EmbeddedControl(kMessageTextId)) host->Query(&knob);
  // textControl_ holds its own reference, so the one that came with the query is given back.
  textControl_ = knob;
  if (knob) knob->Release();
  // This is reported but does not stop the box. Later uses test textControl_ first, so the icon
  // and the buttons still work.
  if (textControl_.IsEmpty())
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "m_iButton != NULL");
  if (!Layout()) return FALSE;
  if (iconId_) MessageBeep(style_ & 0xF0);
  // The default button takes the focus when the box shows.
  return FALSE;
}

// Works from the inside out: the button size first, then the space planned for the text, then the
// size the text really takes, then the dialog, and last the button positions, which depend on the
// final dialog size.
bool HtmlMessageBox::Layout() {
  const QFont font = QApplication::font("QMessageBox");
  Widget()->setFont(font);
  const QFontMetrics metrics(font);

  int widest = 0, tallest = 0;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int code = buttons_[i];
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    style |= static_cast<int>(i) == defaultIndex_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // WS_GROUP on the first button only makes the whole row one group for the arrow keys.
    if (i == 0) style |= WS_GROUP;
    std::unique_ptr<Window> button = MakeControl("Button");
    // The 10 by 10 size is temporary, since the common size is known only after all labels are
    // measured. A button that cannot be made is skipped, so later steps count buttonWindows_ and
    // not buttons_.
    if (!button->Create(Handle(), RECT{0, 0, 10, 10}, static_cast<UINT>(code), style, 0,
                        LabelOf(code)))
      continue;
    button->Widget()->setFont(font);
    button->Widget()->setFocusPolicy(Qt::StrongFocus);
    // Help stays visible without a target but cannot be pressed; Enter on a disabled button only
    // beeps.
    if (code == IDHELP && helpTarget_.empty()) EnableWindow(button->Handle(), FALSE);
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(LabelOf(code))) + 3);
    tallest = std::max(tallest, metrics.height() + 3);
    buttonWindows_.push_back(std::move(button));
  }
  // All buttons share one size. With a widest label of 40 pixels, a maximum character width of 20
  // and a font height of 16, a button is 40 + 3 + 20 = 63 wide and 16 + 3 + 8 = 27 high.
  const int buttonWidth = widest + metrics.maxWidth();
  const int buttonHeight = tallest + metrics.height() / 2;
  const int rowHeight = buttonHeight + kGap;

  RECT icon{0, 0, 0, 0};
  if (iconId_) {
    HWND iconWindow = GetDlgItem(kMessageIconId);
    if (!iconWindow) return false;
    if (HICON picture = IconFromIcon(SystemIcon(iconId_))) {
      ::SendMessage(iconWindow, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
      DestroyIcon(picture);  // the control keeps its own picture
    }
    icon = RectInParent(iconWindow);
  }

  const QRect room = RoomOnScreen(Widget());
  RECT client{};
  GetClientRect(Handle(), &client);
  RECT plan;
  // Without an icon its rectangle is all zeros, so the text starts 10 pixels from the left and the
  // top.
  plan.left = client.left + icon.right + kGap;
  plan.top = client.top + RectHeight(icon) / 4 + kGap;
  // The min keeps the plan from turning inside out in a small client area. With plan.left 58 and
  // client.right 60, only 2 is taken off, so the width is 0 and not negative. The bottom edge
  // works the same way.
  plan.right = client.right - std::min<LONG>(kGap, client.right - plan.left);
  plan.bottom = client.bottom - std::min<LONG>(rowHeight + kGap, client.bottom - plan.top);

  RECT text = plan;
  if (htmlWnd_) {
    SetWindowPos(htmlWnd_, nullptr, plan.left, plan.top, RectWidth(plan), RectHeight(plan),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!textControl_.IsEmpty()) textControl_->SetContent(shown_.c_str());
    // The control may have resized itself to the new content, so its real rectangle is read back
    // before it is compared with the plan.
    text = RectInParent(htmlWnd_);
    // Text less than three times as wide as it is high gets up to double the width. For a text of
    // 200 by 100, a plan 200 wide, a client 260 wide and a room of 1000, the limit is 1000 - 60 =
    // 940, so the text becomes 400 wide. The outer max keeps it from getting narrower.
    if (RectWidth(text) < 3 * RectHeight(text)) {
      const LONG widest = room.isEmpty() ? 2 * RectWidth(text)
                                         : room.width() - (RectWidth(client) - RectWidth(plan));
      const LONG wider = std::max(RectWidth(text), std::min(2 * RectWidth(text), widest));
      SetWindowPos(htmlWnd_, nullptr, 0, 0, wider, RectHeight(text),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The text laid out again for the wider control, whose lines are fewer now: the control
      // fits itself to its text when the text changes; the width stays.
      if (!textControl_.IsEmpty()) {
        textControl_->SetContent("");
        textControl_->SetContent(shown_.c_str());
        SetWindowPos(htmlWnd_, nullptr, 0, 0, wider, RectHeight(RectInParent(htmlWnd_)),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      text = RectInParent(htmlWnd_);
    }
  }

  // The box grows to its text, and to its row of buttons, never shrinks; within the screen's
  // room, where a longer text scrolls.
  const int count = static_cast<int>(buttonWindows_.size());
  // The gap after the last button is taken off again: three buttons of 63 give 3 * 73 - 10 = 209.
  const int rowWidth = count * (buttonWidth + kGap) - kGap;
  QSize size = Widget()->size();
  // Only the excess over the plan is added. A text 400 wide in a plan of 200 widens the box by
  // 200, while a smaller text adds 0.
  size += QSize(std::max<LONG>(0, RectWidth(text) - RectWidth(plan)),
                std::max<LONG>(0, RectHeight(text) - RectHeight(plan)));
  size.setWidth(std::max(size.width(), rowWidth + 2 * kGap));
  // The widget's size and the room both leave out the window frame, so they can be compared
  // directly. With a height of 1000 in a room of 800, the text gives up the 200 that are over and
  // the box becomes 800 high. The scrolled view keeps at least three lines of height.
  if (!room.isEmpty() && htmlWnd_ && size.height() > room.height()) {
    const int over = size.height() - room.height();
    text = ScrollText(text, std::max<int>(RectHeight(text) - over, 3 * metrics.height()));
    size.setHeight(size.height() - over);
  }
  // This is the visible area, which for scrolled text is the view and not the full text. ShowHelp
  // tests the pointer against it.
  textRect_ = text;
  Widget()->resize(size);
  if (!room.isEmpty()) {
    // Centred in the room, as the box was made centred for its template's size.
    QRect outer(QPoint(0, 0), Widget()->frameGeometry().size());
    // The room was reduced by the frame, while outer includes it, so the margins are added back
    // before centring. The resize above must come first, because frameGeometry reads the new size.
    outer.moveCenter(room.marginsAdded(FrameMargins(Widget())).center());
    Widget()->move(outer.topLeft());
  }

  int x = size.width() / 2 - rowWidth / 2;
  const int y = size.height() - buttonHeight - kGap;
  for (const auto& button : buttonWindows_) {
    SetWindowPos(button->Handle(), nullptr, x, y, buttonWidth, buttonHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    x += buttonWidth + kGap;
  }
  SetWindowText(Handle(), caption_.c_str());
  return true;
}

// Moves the text control into a scroll area. If the control has no widget to move, the text stays
// as it is and its rectangle is returned unchanged.
RECT HtmlMessageBox::ScrollText(const RECT& text, int height) {
  Window* host = Window::FromHandle(htmlWnd_);
  if (!host || !host->Widget()) return text;
  // The dialog's widget is the parent, so Qt deletes the view together with it.
  auto* view = new QScrollArea(Widget());
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll bar that is always on takes a fixed width, so the width left for the text can be
  // worked out before the text is laid out.
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setGeometry(text.left, text.top, RectWidth(text), height);
  // The text laid out again, as tall as it needs, beside the scroll bar.
  const int width = RectWidth(text) - view->verticalScrollBar()->sizeHint().width();
  SetWindowPos(htmlWnd_, nullptr, 0, 0, width, RectHeight(text),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!textControl_.IsEmpty()) textControl_->SetContent(shown_.c_str());
  view->setWidget(host->Widget());
  view->show();
  return RECT{text.left, text.top, text.right, text.top + height};
}

// Escape also arrives here from PreTranslateMessage, so a box without a Cancel button still ends
// with a code that its style offers.
void HtmlMessageBox::OnCancel() { EndDialog(MessageBoxSafeAnswer(style_)); }

BOOL HtmlMessageBox::OnCmdMsg(UINT id, int code) {
  if (code != BN_CLICKED) return FALSE;
  // Must come before the test of buttons_, which also contains IDHELP when the style asks for it;
  // otherwise Help would close the box and be returned as the answer.
  if (id == IDHELP) {
    OpenHelpTarget();
    return TRUE;
  }
  if (Holds(buttons_, static_cast<int>(id))) {
    EndDialog(static_cast<INT_PTR>(id));
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}

BOOL HtmlMessageBox::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_ESCAPE:
      OnCancel();
      return TRUE;
    case VK_RETURN: {
      // The focused button, else the default one.
      HWND button = DefaultButton();
      // Only the box's own buttons are compared, so when the focus is elsewhere, in the text for
      // example, Enter presses the default button.
      for (const auto& candidate : buttonWindows_)
        if (candidate->Handle() == GetFocus()) button = candidate->Handle();
      // BM_CLICK takes the same path as a mouse click and ends in OnCmdMsg. A default button that
      // could not be made has a null handle, counts as not enabled and gives the beep.
      if (IsWindowEnabled(button))
        ::SendMessage(button, BM_CLICK, 0, 0);
      else
        MessageBeep(0);
      return TRUE;
    }
    case VK_F1:
      ShowHelp();
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT HtmlMessageBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELP:
      ShowHelp();
      return TRUE;
    case WM_SHOWWINDOW:
      // The focus is set when the window is shown, after Layout has made the buttons. OnInitDialog
      // returns FALSE so that the dialog does not choose a focus itself.
      if (wParam) {
        if (HWND button = DefaultButton()) ::SetFocus(button);
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 0;
    default:
      break;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

void HtmlMessageBox::OpenHelpTarget() {
  if (helpTarget_.empty()) return;
  if (!UrlHandler(helpTarget_).Launch())
    MessageBox(nullptr, "Failed to execute command.", "Url Error", MB_OK | MB_ICONERROR);
}

// Explains the message box itself in a popup, on F1 or WM_HELP. The Help button instead opens the
// caller's target through OpenHelpTarget.
void HtmlMessageBox::ShowHelp() {
  // The manager is fetched on the first request and then held for as long as the box lives. The
  // class factory returns the process's existing manager if there is one.
  if (popupManager_.IsEmpty()) {
    IPopupManager* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_PopupManager, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(IPopupManager), reinterpret_cast<void**>(&manager))) ||
        !manager) {
      MessageBox(nullptr, "Unable to locate help manager.", nullptr, MB_OK);
      return;
    }
    popupManager_ = manager;
    manager->Release();
  }
  POINT at{0, 0};
  GetCursorPos(&at);
  // Over the message itself, the help on message texts.
  RECT text{0, 0, 0, 0};
  // textRect_ is in client coordinates and the pointer in screen coordinates, so the corner is
  // converted and the size added to it.
  POINT topLeft{textRect_.left, textRect_.top};
  ClientToScreen(Handle(), &topLeft);
  text = RECT{topLeft.x, topLeft.y, topLeft.x + RectWidth(textRect_),
              topLeft.y + RectHeight(textRect_)};
  const bool overText =
      at.x >= text.left && at.x < text.right && at.y >= text.top && at.y < text.bottom;
  bool found = false;
  const std::string help = LoadStringText(
      ThisModule(), overText ? kMessageTextHelpString : kMessageBoxHelpString, &found);
  if (!found) {
    MessageBox(nullptr, "Unable to find help on area.", nullptr, MB_OK);
    return;
  }
  // The popup is asked for at 240 by 200 with the pointer 5 pixels inside its corner: a pointer at
  // 100, 100 gives 95, 95 to 335, 295.
  popupManager_->HelpPopup(help.c_str(), PopupRect{at.x - 5, at.y - 5, at.x + 235, at.y + 195});
}
