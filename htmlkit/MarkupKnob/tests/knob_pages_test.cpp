// The HTML button's two property pages, listed by the control and shown by class id in the
// property frame: what the user sets there reaches every control given, Cancel changes nothing,
// and the stored properties read back what the pages set.
#include <QApplication>
#include <QColorDialog>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "htmlkit/MarkupKnob/KnobResources.h"
#include "htmlkit/MarkupKnob/KnobState.h"
#include "htmlkit/MarkupKnob/tests/knob_libraries.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/colors.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/property_pages.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The frame's window, once it is up.
HWND Frame() {
  // Gives null until a modal window is up, which lets the callers poll it.
  Window* window = Window::FromWidget(QApplication::activeModalWidget());
  return window ? window->Handle() : nullptr;
}

// The face of the frame's current page: the control's page inside the frame's page.
HWND CurrentFace(HWND frame) {
  // There are two levels: the frame answers with its own page window, and the control's page is
  // that window's child with id 0. Null means that the page is not there yet.
  HWND host = reinterpret_cast<HWND>(SendMessage(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
  return host ? GetDlgItem(host, 0) : nullptr;
}

// A click near the left end, where a radio button has its mark and text.
void Click(HWND parent, int id) {
  QWidget* control = Window::FromHandle(GetDlgItem(parent, id))->Widget();
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
}

// Covers a button that is absent, hidden or disabled alike, so the tests need not care how the
// frame makes Apply unavailable.
bool Usable(HWND frame, int id) {
  HWND button = GetDlgItem(frame, id);
  return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

// The properties a control stores, read back from its stream.
MarkupKnobState Stored(IUnknown* control) {
  // If the control cannot be saved, the caller gets a state with its default values.
  MarkupKnobState state;
  IPersistStreamInit* persist = nullptr;
  IStream* stream = nullptr;
  if (FAILED(QueryInterfaceOf(control, &persist))) return state;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  // TRUE also clears the control's dirty flag, so reading the properties this way is not free of
  // effects on the control.
  if (SUCCEEDED(persist->Save(stream, TRUE))) {
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream, &block);
    ULARGE_INTEGER size{};
    // The position after saving is the number of bytes written. The memory block may be larger
    // than that, so its own size would add stray bytes at the end.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size);
    const std::string bytes(static_cast<const char*>(GlobalLock(block)), size.QuadPart);
    GlobalUnlock(block);
    EXPECT_TRUE(DecodeKnobState(bytes, &state));
  }
  // This frees the block as well, as the stream owns it; the bytes were copied into the string
  // before.
  stream->Release();
  persist->Release();
  return state;
}

// Two controls are made so that the tests can show that the pages write to each object given to
// the frame, not only to the first.
class KnobPagesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(RegisterKnobLibraries());
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (IUnknown*& knob : knobs) {
      knob = Create<IUnknown>(CLSID_MarkupKnob);
      ASSERT_NE(knob, nullptr);
      DMarkupKnob* properties = nullptr;
      ASSERT_EQ(QueryInterfaceOf(knob, &properties), S_OK);
      properties->put_Content("<p>Choose</p>");
      properties->Release();
    }
  }
  void TearDown() override {
    // SetUp stops at its first failed assertion, so entries may still be null here. The references
    // go back before COM is closed.
    for (IUnknown* knob : knobs)
      if (knob) knob->Release();
    CoUninitialize();
    UiTest::TearDown();
  }

  // Shows the control's pages for both controls, running `script` in the frame.
  HRESULT ShowPages(std::function<void(HWND)> script) {
    ISpecifyPropertyPages* specify = nullptr;
    EXPECT_EQ(QueryInterfaceOf(knobs[0], &specify), S_OK);
    CAUUID pages{};
    EXPECT_EQ(specify->GetPages(&pages), S_OK);
    specify->Release();
    // The script is queued before the frame opens and runs within its modal loop. It must close
    // the frame itself, with OK or Cancel, or the call below does not return.
    QTimer::singleShot(0, [script] {
      // The frame can be up before its page is, so both are waited for.
      ASSERT_TRUE(RunUntil([] { return Frame() && CurrentFace(Frame()); }));
      script(Frame());
    });
    // The list of pages comes from the first control and is shown for both.
    const HRESULT hr = OleCreatePropertyFrame(nullptr, 0, 0, "MarkupKnob", 2, knobs, pages.cElems,
                                              pages.pElems, 0, 0, nullptr);
    // GetPages allocates the array and the caller frees it.
    CoTaskMemFree(pages.pElems);
    return hr;
  }

  IUnknown* knobs[2] = {};
};

TEST_F(KnobPagesTest, TheControlListsItsPagesWhichAreRegisteredByClassIdAndProgId) {
  ISpecifyPropertyPages* specify = nullptr;
  ASSERT_EQ(QueryInterfaceOf(knobs[0], &specify), S_OK);
  CAUUID pages{};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 2u);
  EXPECT_EQ(pages.pElems[0], CLSID_MarkupKnobContentPage);
  EXPECT_EQ(pages.pElems[1], CLSID_MarkupKnobAttributesPage);
  CoTaskMemFree(pages.pElems);
  specify->Release();
  // An empty value name reads the key's default value. The checks go both ways, from a class id to
  // its ProgID and from a ProgID back to a class id.
  EXPECT_EQ(ReadText(ClassKey(CLSID_MarkupKnobContentPage) + "\\ProgID", ""),
            "Greyfen.MarkupKnobPropPageMain");
  EXPECT_EQ(ReadText(ClassKey(CLSID_MarkupKnobAttributesPage), ""), "MarkupKnob Property Page");
  EXPECT_EQ(ReadText("Greyfen.MarkupKnobPropPage.1\\CLSID", ""),
            GuidToString(CLSID_MarkupKnobAttributesPage));
}

TEST_F(KnobPagesTest, WhatThePagesSetReachesEveryControlAndIsStoredWhileCancelChangesNothing) {
  const HRESULT hr = ShowPages([&](HWND frame) {
    EXPECT_EQ(WindowText(frame), "MarkupKnob Properties");
    auto* tabs = Window::FromHandle(frame)->Widget()->findChild<QTabBar*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Content");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Border Style");

    HWND content = CurrentFace(frame);
    // The ids of the type group follow the type values, so kTypeNone plus the stored type is the
    // button that must be checked.
    EXPECT_EQ(IsDlgButtonChecked(content, kTypeNone + kKnobRadio), BST_CHECKED);
    EXPECT_EQ(GetDlgItemText(content, kContentEdit), "<p>Choose</p>");
    EXPECT_FALSE(Usable(frame, ID_APPLY_NOW));
    Click(content, kTypePush);
    EXPECT_TRUE(Usable(frame, ID_APPLY_NOW)) << "the page reported itself dirty";
    // The first tab's edits are left pending here. Apply is pressed only once the second tab has
    // been changed too, so it has to gather the changes of both pages.
    SetDlgItemText(content, kContentEdit, "<p>Pressed</p>");

    tabs->setCurrentIndex(1);
    HWND attributes = CurrentFace(frame);
    ASSERT_NE(attributes, content);
    EXPECT_EQ(IsDlgButtonChecked(attributes, kBorderNone), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(attributes, kColorStandard), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(attributes, kSizeFree + kKnobFitToText), BST_CHECKED);
    // One choice is made in each of the three groups, and each differs from the value checked
    // above, so no expectation after Apply can be met by a default.
    Click(attributes, kBorderNone + kKnobBorderSunken);
    Click(attributes, kColorStandard + kKnobColorLighter);
    Click(attributes, kSizeFree);
    EXPECT_EQ(IsDlgButtonChecked(attributes, kBorderNone + kKnobBorderSunken), BST_CHECKED)
        << "the groups keep their own choices";

    // The preview: the page's colour framed with the sunken edge.
    QWidget* preview = Window::FromHandle(GetDlgItem(attributes, kPreview))->Widget();
    // The middle shows the page's colour and the corner pixel belongs to the edge, so the two must
    // differ.
    const QImage picture = preview->grab().toImage();
    const QColor face = ColorOf(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), face);
    EXPECT_NE(picture.pixelColor(0, 0), face) << "the edge";

    Click(frame, ID_APPLY_NOW);
    EXPECT_FALSE(Usable(frame, ID_APPLY_NOW));
    for (IUnknown* knob : knobs) {
      const MarkupKnobState applied = Stored(knob);
      EXPECT_EQ(applied.buttonType, kKnobPush);
      EXPECT_EQ(applied.content, "<p>Pressed</p>");
      EXPECT_EQ(applied.borderStyle, kKnobBorderSunken);
      EXPECT_EQ(applied.colorType, kKnobColorLighter);
      EXPECT_EQ(applied.sizeConstraint, kKnobFreeSize);
    }

    // This change comes after Apply. Cancel drops the pending bump but does not take back the
    // sunken edge already applied, which is what both controls must still store.
    Click(attributes, kBorderBump);
    EXPECT_TRUE(Usable(frame, ID_APPLY_NOW));
    Click(frame, IDCANCEL);
  });
  EXPECT_EQ(hr, S_OK);
  for (IUnknown* knob : knobs)
    EXPECT_EQ(Stored(knob).borderStyle, kKnobBorderSunken) << "Cancel applied nothing";

  // OK applies what the pages hold, and the stored properties load into a new control alike.
  ShowPages([&](HWND frame) {
    HWND content = CurrentFace(frame);
    EXPECT_EQ(IsDlgButtonChecked(content, kTypePush), BST_CHECKED) << "read back from the control";
    Click(content, kTypeNone);
    Click(frame, IDOK);
  });
  // The second control is read this time. Only the type was changed in this frame, so the border
  // and the content must come through OK as they were applied before.
  const MarkupKnobState stored = Stored(knobs[1]);
  EXPECT_EQ(stored.buttonType, kKnobNone);
  EXPECT_EQ(stored.borderStyle, kKnobBorderSunken);
  EXPECT_EQ(stored.content, "<p>Pressed</p>");
}

TEST_F(KnobPagesTest, PickColorChoosesThePagesColourAndSelectsStatic) {
  ShowPages([&](HWND frame) {
    SendMessage(frame, PSM_SETCURSEL, 1, 0);
    HWND attributes = CurrentFace(frame);
    // The click on "pick color" blocks in the colour dialog's own modal loop, so its answer is
    // queued beforehand. When Click returns, the dialog is closed and the colour taken.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->currentColor(), ColorOf(GetSysColor(COLOR_BTNFACE))) << "the face first";
      dialog->setCurrentColor(QColor(0, 128, 64));
      dialog->accept();
    });
    Click(attributes, kPickColor);
    EXPECT_EQ(IsDlgButtonChecked(attributes, kColorStatic), BST_CHECKED);
    // Picking a colour moves the choice within its group, so the button that was checked by
    // default must be off.
    EXPECT_EQ(IsDlgButtonChecked(attributes, kColorStandard), BST_UNCHECKED);
    QWidget* preview = Window::FromHandle(GetDlgItem(attributes, kPreview))->Widget();
    const QImage picture = preview->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 128, 64));
    Click(frame, IDOK);
  });
  EXPECT_EQ(Stored(knobs[0]).colorType, kKnobColorStatic);
}

TEST_F(KnobPagesTest, TheFrameLeavesOutPagesThatCannotBeMadeAndNeedsObjectsAndPages) {
  // The first class id is not registered, so that page cannot be created, while the second can.
  const CLSID pages[] = {MakeGuid("{5D0A1C4E-3A7B-4C1D-9E2F-0B6A8C4D2E10}"),
                         CLSID_MarkupKnobAttributesPage};
  QTimer::singleShot(0, [] {
    ASSERT_TRUE(RunUntil([] { return Frame() != nullptr; }));
    auto* tabs = Window::FromHandle(Frame())->Widget()->findChild<QTabBar*>();
    // The frame opens with the one page that could be made and still reports S_OK.
    EXPECT_EQ(tabs->count(), 1);
    Click(Frame(), IDCANCEL);
  });
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, "MarkupKnob", 1, knobs, 2, pages, 0, 0, nullptr),
            S_OK);
  // The count of 1 leaves just the unregistered page. No timer is set to close a frame, as the
  // call must fail without showing one.
  EXPECT_TRUE(FAILED(
      OleCreatePropertyFrame(nullptr, 0, 0, "MarkupKnob", 1, knobs, 1, pages, 0, 0, nullptr)))
      << "not one page";
  // pages + 1 is the page that works, so the refusal here can come only from the object count of
  // 0.
  EXPECT_EQ(
      OleCreatePropertyFrame(nullptr, 0, 0, "MarkupKnob", 0, knobs, 1, pages + 1, 0, 0, nullptr),
      E_INVALIDARG);
}

}  // namespace
