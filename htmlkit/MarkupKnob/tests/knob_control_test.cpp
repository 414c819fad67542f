// The HTML button the way hosts use it: registered from its library, created by class id,
// embedded in dialog templates with its stored properties, sized to its text, clicked with the
// mouse and the keyboard, heard through its sinks, and copied to the clipboard.
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "descriptor/HtmlPane/HtmlPane.h"
#include "htmlkit/MarkupKnob/KnobGeometry.h"
#include "htmlkit/MarkupKnob/KnobState.h"
#include "htmlkit/MarkupKnob/tests/knob_libraries.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/control_host.h"
#include "platform/ui/dialog.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/stack_object.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// Everything a host hears, in order.
class HostSink final : public StackObject<IMarkupKnobSink> {
 public:
  // The shift state is left unnamed and unrecorded, so the expected strings depend on the button
  // and the position alone. The trailing space separates the entries: a left press at (20, 5) adds
  // "down(1,20,5) ".
  HRESULT MouseDown(SHORT button, SHORT, LONG x, LONG y) override {
    heard +=
        "down(" + std::to_string(button) + "," + std::to_string(x) + "," + std::to_string(y) + ") ";
    return S_OK;
  }
  HRESULT MouseUp(SHORT, SHORT, LONG, LONG) override {
    heard += "up ";
    return S_OK;
  }
  HRESULT Click() override {
    heard += "click ";
    return S_OK;
  }
  std::string heard;
};

// Counts what arrives through the DMarkupKnobEvents connection point, which is advised with a
// cookie. HostSink instead hears the route opened by SetEventSink, so a test can attach both and
// tell them apart.
class EventSink final : public StackObject<DMarkupKnobEvents> {
 public:
  HRESULT Click() override {
    ++clicks;
    return S_OK;
  }
  HRESULT MouseDown(SHORT, SHORT, LONG, LONG) override {
    ++downs;
    return S_OK;
  }
  HRESULT MouseUp(SHORT, SHORT, LONG, LONG) override { return S_OK; }
  int clicks = 0;
  int downs = 0;
};

class ButtonSink final : public StackObject<IMarkupKnobButtonSink> {
 public:
  HRESULT Notify() override {
    ++notified;
    return S_OK;
  }
  int notified = 0;
};

// Builds the byte string that a template item or a stream hands to the control as its stored
// properties. Fields not set here keep MarkupKnobState's defaults, so the check state and the
// border style come from there.
std::string KnobData(SHORT type, const std::string& content, SHORT constraint = kKnobFitToText) {
  MarkupKnobState state;
  state.buttonType = type;
  state.content = content;
  state.sizeConstraint = constraint;
  return EncodeKnobState(state);
}

constexpr int kRadio = 501, kCheck = 502, kPush = 503, kLong = 504;
const char kShort[] = "<p>Yes</p>";
const char kLongText[] = "<p>A much longer choice that takes more room</p>";

// The rectangles are in dialog units and give only the starting size, since each control then fits
// itself to its content. The check box has a <br> so that it needs two lines, and the last item
// has a long text in a wider rectangle; the size test compares these with the short radio button.
const DialogTemplate kChoices = {"Choices",
                                 260,
                                 120,
                                 {{DialogItem::Embedded, kRadio, "", 10, 10, 200, 20, 0,
                                   CLSID_MarkupKnob, KnobData(kKnobRadio, kShort)},
                                  {DialogItem::Embedded, kCheck, "", 10, 35, 200, 20, 0,
                                   CLSID_MarkupKnob, KnobData(kKnobCheck, "<p>Keep<br>files</p>")},
                                  {DialogItem::Embedded, kPush, "", 10, 60, 200, 20, 0,
                                   CLSID_MarkupKnob, KnobData(kKnobPush, kShort)},
                                  {DialogItem::Embedded, kLong, "", 10, 85, 240, 20, 0,
                                   CLSID_MarkupKnob, KnobData(kKnobRadio, kLongText)}}};

// Registers the libraries and starts COM before a test body runs, and owns the dialog so that its
// controls end at a known moment. The helpers below need OpenChoices to have run first, because
// they reach the controls through that dialog.
class KnobTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(RegisterKnobLibraries());
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // The order matters: the dialog lets go of its controls and the clipboard lets go of a data
    // object that a copy may have left there, both while COM is still initialised.
    dialog.reset();
    OleSetClipboard(nullptr);
    UiTest::TearDown();
    CoUninitialize();
  }

  void OpenChoices() {
    dialog = std::make_unique<Dialog>(&kChoices);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    QWidget* top = dialog->Widget();
    top->activateWindow();
    // Activation comes through the event loop, so it is waited for. Keyboard focus, which the
    // space bar test relies on, goes to a widget only in the active window.
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == top; }));
  }
  ControlHost& Host(int id) { return *dialog->EmbeddedControl(id); }
  QWidget* Widget(int id) { return Window::FromHandle(Host(id).ControlWindow())->Widget(); }
  // Returns a borrowed pointer: the reference that Query adds is given back at once, so callers
  // must not release it or keep it past dialog.reset().
  IMarkupKnob* Knob(int id) {
    IMarkupKnob* knob = nullptr;
    EXPECT_EQ(Host(id).Query(&knob), S_OK);
    if (knob) knob->Release();  // the host holds it
    return knob;
  }

  // The size the control should take: its content laid out by a formatter of our own, as the
  // control lays it out, at the width its template rectangle leaves.
  static SIZE ExpectedSize(SHORT type, const std::string& html, int templateWidth) {
    // Repeats the control's measuring with a separate pane: find the content rectangle for the
    // type, format into it, then turn the content's size back into a control size. The tests can
    // thus expect exact pixels without fixing numbers that depend on the fonts installed.
    HtmlPane pane;
    EXPECT_TRUE(pane.CreateFormatter());
    pane.LoadText(html);
    const RECT content = KnobContentRect(type, templateWidth, 100);
    // The content rectangle includes its right and bottom pixels, whereas the RECT given to the
    // formatter excludes them, hence the added ones. A rectangle from 0 to 99 is passed on as 0 to
    // 100, and its width is 99 - 0 + 1 = 100.
    pane.FormatOnScreen(RECT{content.left, content.top, content.right + 1, content.bottom + 1}, 0.0,
                        GetSysColor(COLOR_BTNFACE));
    // The smaller value wins: a short text narrows the control, while a text reported wider than
    // the room is held to the template's width.
    const int width = std::min<int>(pane.ContentWidth(), content.right - content.left + 1);
    return KnobSizeForContent(type, width, pane.ContentHeight());
  }

  std::unique_ptr<Dialog> dialog;
};

TEST_F(KnobTest, AFreshControlIsARadioButtonAndAnswersItsTypeAsTheResult) {
  IMarkupKnob* knob = Create<IMarkupKnob>(CLSID_MarkupKnob);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->GetButtonType(), kKnobRadio);
  // IsChecked answers through its HRESULT, S_OK for checked and S_FALSE for unchecked. Both count
  // as success, so SUCCEEDED cannot tell them apart and the tests compare the exact value.
  EXPECT_EQ(knob->IsChecked(), S_FALSE);
  EXPECT_EQ(knob->Reserved12(), E_NOTIMPL);
  LPSTR content = nullptr;
  ASSERT_EQ(knob->GetContent(&content), S_OK);
  EXPECT_STREQ(content, "");
  // GetContent hands out task memory that the caller frees, even when the text is empty.
  CoTaskMemFree(content);
  knob->Release();
}

TEST_F(KnobTest, ButtonsFromATemplateSizeThemselvesToTheirText) {
  OpenChoices();
  // Template widths are in dialog units and window rectangles in pixels, so 200 and 240 are
  // converted before they serve as the width available to the formatter.
  const int templateWidth = MapDialogUnits(RECT{0, 0, 200, 20}, 8).right;
  const int longWidth = MapDialogUnits(RECT{0, 0, 240, 20}, 8).right;
  struct Case {
    int id;
    SHORT type;
    std::string html;
    int width;
  } cases[] = {{kRadio, kKnobRadio, kShort, templateWidth},
               {kCheck, kKnobCheck, "<p>Keep<br>files</p>", templateWidth},
               {kPush, kKnobPush, kShort, templateWidth},
               {kLong, kKnobRadio, kLongText, longWidth}};
  for (const Case& c : cases) {
    const SIZE expected = ExpectedSize(c.type, c.html, c.width);
    RECT r{};
    GetWindowRect(Host(c.id).ControlWindow(), &r);
    EXPECT_EQ(RectWidth(r), expected.cx) << c.id;
    EXPECT_EQ(RectHeight(r), expected.cy) << c.id;
  }
  // These rectangles are taken before any content changes, as the radio button's first size is the
  // baseline for the growth checked further down.
  RECT radio{}, check{}, longer{};
  GetWindowRect(Host(kRadio).ControlWindow(), &radio);
  GetWindowRect(Host(kCheck).ControlWindow(), &check);
  GetWindowRect(Host(kLong).ControlWindow(), &longer);
  EXPECT_GT(RectHeight(check), RectHeight(radio)) << "two lines are taller than one";
  EXPECT_GT(RectWidth(longer), RectWidth(radio)) << "a longer text is wider";
  EXPECT_LT(RectWidth(radio), templateWidth) << "a short text narrows the control";

  // New content resizes the control (kept no wider, it grows downwards); the same content
  // changes nothing.
  ASSERT_EQ(Knob(kRadio)->SetContent(kLongText), S_OK);
  RECT grown{};
  GetWindowRect(Host(kRadio).ControlWindow(), &grown);
  EXPECT_GT(RectHeight(grown), RectHeight(radio));
  EXPECT_LE(RectWidth(grown), RectWidth(radio));
  // Setting equal content must not start another round of sizing. If it did, a control that
  // narrows to its text could shrink a little more with every call.
  ASSERT_EQ(Knob(kRadio)->SetContent(kLongText), S_OK);
  RECT same{};
  GetWindowRect(Host(kRadio).ControlWindow(), &same);
  EXPECT_TRUE(EqualRect(same, grown));
}

TEST_F(KnobTest, ClicksReachTheSinksAndChangeTheCheckState) {
  OpenChoices();
  HostSink host;
  EventSink events;
  DWORD cookie = 0;
  ASSERT_EQ(Knob(kCheck)->SetEventSink(&host), S_OK);
  // The same control now has two listeners, one set directly and one advised, and a single click
  // must reach both exactly once.
  ASSERT_EQ(Host(kCheck).Advise(IID_OF(DMarkupKnobEvents), &events, &cookie), S_OK);
  QWidget* check = Widget(kCheck);
  // mouseClick sends a press and a release. The recorded string therefore fixes the order too: the
  // click is reported after the button has come up.
  QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(host.heard, "down(1,20,5) up click ");
  EXPECT_EQ(events.clicks, 1);
  EXPECT_EQ(Knob(kCheck)->IsChecked(), S_OK);
  QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(Knob(kCheck)->IsChecked(), S_FALSE) << "a check box clicked twice ends unchecked";

  // A press that ends outside the control is no click.
  host.heard.clear();
  // The press is reported at once, before it is known whether it will become a click. Once the
  // pointer has left, the release brings neither "up" nor "click", and the box stays unchecked as
  // the second click left it.
  QTest::mousePress(check, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  QTest::mouseMove(check, QPoint(check->width() + 30, 5));
  QTest::mouseRelease(check, Qt::LeftButton, Qt::NoModifier, QPoint(check->width() + 30, 5));
  EXPECT_EQ(host.heard, "down(1,20,5) ");
  EXPECT_EQ(Knob(kCheck)->IsChecked(), S_FALSE);

  // A radio button clicked twice stays checked.
  QWidget* radio = Widget(kRadio);
  // The first click checks the radio button and the second must leave it so, unlike the check box
  // above, which went on and then off.
  for (int i = 0; i < 2; ++i)
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(Knob(kRadio)->IsChecked(), S_OK);
  // The sinks live on this function's stack, so both routes are closed before they go out of
  // scope. Passing null drops the control's reference, which brings the count back to the 1 that
  // the sink has by itself.
  EXPECT_EQ(Knob(kCheck)->SetEventSink(nullptr), S_OK);
  EXPECT_EQ(host.refs, 1u) << "the replaced sink is released";
  Host(kCheck).Unadvise(IID_OF(DMarkupKnobEvents), cookie);
}

TEST_F(KnobTest, TheSpaceBarTogglesAndTabbingInClicksOnce) {
  OpenChoices();
  HostSink host;
  ASSERT_EQ(Knob(kLong)->SetEventSink(&host), S_OK);
  // Taking the focus (as tabbing in does) is a click.
  ASSERT_EQ(Host(kLong).TakeFocus(), S_OK);
  // Focus arrives through the event loop, and a key sent to the widget earlier would not test the
  // focused control.
  QWidget* radio = Widget(kLong);
  ASSERT_TRUE(RunUntil([&] { return radio->hasFocus(); }));
  EXPECT_EQ(host.heard, "click ");
  // Each key click is a press and a release and gives one click, so the focus click and two spaces
  // make three. The button starts unchecked and two toggles bring it back there, on and then off.
  // The final S_FALSE therefore also requires that the focus click leaves the check state alone: a
  // third toggle would end checked.
  for (int i = 0; i < 2; ++i) QTest::keyClick(radio, Qt::Key_Space);
  EXPECT_EQ(host.heard, "click click click ");
  EXPECT_EQ(Knob(kLong)->IsChecked(), S_FALSE) << "a radio button toggled twice by space";
  // The dialog outlives this function's locals, as it is closed in TearDown, so the control must
  // let go of the stack sink here.
  Knob(kLong)->SetEventSink(nullptr);
}

TEST_F(KnobTest, TheButtonSinkIsHeldSoItCannotDangle) {
  OpenChoices();
  DMarkupKnob* knob = nullptr;
  ASSERT_EQ(Host(kPush).Query(&knob), S_OK);
  ButtonSink sink;
  EXPECT_TRUE(knob->SetButtonSink(&sink));
  // One count is the sink's own and the second belongs to the control, which keeps the sink alive
  // between clicks.
  EXPECT_EQ(sink.refs, 2u) << "the control holds its own reference";
  QTest::mouseClick(Widget(kPush), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(sink.notified, 1);
  // An object that is no button sink is kept from being called at all.
  HostSink other;
  // HostSink does not implement IMarkupKnobButtonSink. The call still answers TRUE and still drops
  // the former sink, so the result does not tell whether a usable sink is now in place. The
  // counter staying at 1 after the next click shows that nobody is notified.
  EXPECT_TRUE(knob->SetButtonSink(&other));
  EXPECT_EQ(sink.refs, 1u);
  QTest::mouseClick(Widget(kPush), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(sink.notified, 1);
  // The sink is attached once more so that the last check can see the control's end: its count
  // falls from 2 to 1 only if the control is really destroyed with the dialog.
  EXPECT_TRUE(knob->SetButtonSink(&sink));
  // This must come before dialog.reset(), since a reference kept here would hold the control, and
  // with it the sink, beyond the dialog's end.
  knob->Release();
  dialog.reset();  // the control goes with its dialog
  EXPECT_EQ(sink.refs, 1u);
}

TEST_F(KnobTest, StoredContentIsWrappedWhenPlainAndReplacedWhenEmpty) {
  // Each row pairs the stored text with what GetContent answers after loading. Text without markup
  // gets a style and a paragraph around it, text that already has a paragraph is kept to the
  // letter, and an empty text becomes a dash in the same wrapping.
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"Continue", "<style> p {font: 8pt \"Verdana\"} </style><p>Continue</p>"},
      {"<p>as <b>is</b></p>", "<p>as <b>is</b></p>"},
      {"", "<style> p {font: 8pt \"Verdana\"} </style><p>-</p>"},
  };
  for (const Case& c : cases) {
    IPersistStreamInit* persist = Create<IPersistStreamInit>(CLSID_MarkupKnob);
    ASSERT_NE(persist, nullptr);
    // The type is kKnobNone, not the radio type a fresh control has, so the later GetButtonType
    // check proves that Load replaced the default.
    const std::string bytes = KnobData(kKnobNone, c.stored);
    IStream* stream = nullptr;
    // TRUE makes the stream the owner of the memory block, which is freed with the stream's last
    // reference.
    CreateStreamOnHGlobal(GlobalOfBytes(bytes), TRUE, &stream);
    ASSERT_EQ(persist->Load(stream), S_OK);
    stream->Release();
    IMarkupKnob* knob = nullptr;
    ASSERT_EQ(persist->QueryInterface(IID_OF(IMarkupKnob), reinterpret_cast<void**>(&knob)), S_OK);
    LPSTR content = nullptr;
    knob->GetContent(&content);
    EXPECT_EQ(content, c.shown);
    CoTaskMemFree(content);
    EXPECT_EQ(knob->GetButtonType(), kKnobNone);
    // A new control starts out dirty, so S_FALSE here shows that loading cleared the flag, even
    // where the content was wrapped or replaced on the way in. Changing the check state then sets
    // it again.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    knob->SetChecked(TRUE);
    EXPECT_EQ(persist->IsDirty(), S_OK);

    // What it saves loads into another control alike.
    IStream* saved = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &saved);
    ASSERT_EQ(persist->Save(saved, TRUE), S_OK);
    // Saving leaves the stream position behind the last byte written. Without going back to the
    // start, the second control would find nothing to read.
    LARGE_INTEGER zero{};
    saved->Seek(zero, STREAM_SEEK_SET, nullptr);
    IPersistStreamInit* again = Create<IPersistStreamInit>(CLSID_MarkupKnob);
    ASSERT_EQ(again->Load(saved), S_OK);
    IMarkupKnob* copy = nullptr;
    again->QueryInterface(IID_OF(IMarkupKnob), reinterpret_cast<void**>(&copy));
    // The check state was set after loading and is not in the original bytes, so it can reach the
    // copy only through Save and Load.
    EXPECT_EQ(copy->IsChecked(), S_OK);
    copy->Release();
    again->Release();
    saved->Release();
    knob->Release();
    persist->Release();
  }
}

TEST_F(KnobTest, LighterThanFacePaintsTheFaceLightenedBy20) {
  // The face colour is fixed before the dialog opens, so the expected colour does not depend on
  // the desktop's theme. Each channel rises by 20: (212, 208, 200) becomes (232, 228, 220).
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Button, QColor(212, 208, 200));
  QApplication::setPalette(palette);
  OpenChoices();
  DMarkupKnob* knob = nullptr;
  ASSERT_EQ(Host(kPush).Query(&knob), S_OK);
  knob->put_ButtonType(kKnobNone);  // all of it background
  knob->Release();
  ASSERT_EQ(Knob(kPush)->SetBackColor(kKnobColorLighter), S_OK);
  const QImage picture = Widget(kPush)->grab().toImage();
  // Around the letters, the background.
  int lighter = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == QColor(232, 228, 220)) ++lighter;
  // Letters and their smoothed edges cover part of the picture, so only more than half of the
  // pixels must match the lightened colour exactly.
  EXPECT_GT(lighter, picture.width() * picture.height() / 2);
}

TEST_F(KnobTest, CopyContentsPutsRtfHtmlAndTextOnTheClipboard) {
  OpenChoices();
  // The timer is set before the right click because mouseClick does not return until the menu has
  // closed. The lambda runs inside the menu's own event loop, and the clipboard can be read
  // directly after the click.
  Knob(kLong)->SetContent("<p>Copy <b>this</b> choice</p>");
  // The context menu's one command, chosen as the user would.
  QTimer::singleShot(50, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Copy contents");
        menu->actions()[0]->trigger();
        // Triggering the action from code does not take the menu down as a user's click would, so
        // it is closed here to let the right click return.
        menu->close();
      }
  });
  QTest::mouseClick(Widget(kLong), Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
  IDataObject* data = nullptr;
  ASSERT_EQ(OleGetClipboard(&data), S_OK);
  std::string rtf, html, text;
  // Registering a format name again yields the same number throughout the session, so the test
  // finds the control's formats by name alone.
  EXPECT_TRUE(ReadDataFormat(
      data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("Rich Text Format")), &rtf));
  EXPECT_TRUE(
      ReadDataFormat(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("HTML")), &html));
  EXPECT_TRUE(ReadDataFormat(data, CF_TEXT, &text));
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
  // Only the single word is looked for, because RTF may put control words around the bold part and
  // so break up the whole phrase.
  EXPECT_NE(rtf.find("this"), std::string::npos);
  EXPECT_NE(html.find("<b>this</b>"), std::string::npos);
  EXPECT_NE(text.find("choice"), std::string::npos);
  data->Release();
}

}  // namespace
