// HtmlPane over the real formatter: creating it by class id, the typed accessors, loading HTML
// from a string, and copies on the clipboard rendered when read, also after the pane is gone.
#include <memory>
#include <string>

#include "Common/InterfaceExcep.h"
#include "descriptor/HtmlPane/HtmlPane.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// Each test starts with COM initialised and leaves the clipboard empty. The helpers obtain the
// same output by two routes, directly from the formatter and through the clipboard's data object,
// so that the tests can compare them.
class HtmlPaneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Emptied while COM is still initialised, so the clipboard lets go of its data object before
    // CoUninitialize.
    OleSetClipboard(nullptr);
    UiTest::TearDown();
    CoUninitialize();
  }
  // Called by the tests that need the formatter and not from SetUp, because one test relies on
  // creation failing.
  static void Register() {
    ASSERT_EQ(CallEntryPoint(Canonical(MARKUPSTYLER_LIBRARY_PATH), "DllRegisterServer"), S_OK);
  }

  // What the formatter itself writes for an output kind.
  static std::string Written(HtmlPane& pane, int kind) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    EXPECT_EQ(pane.Formatter()->Write(stream, kind), S_OK);
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream, &block);
    // The whole block is taken as the output, so comparisons with this result also check the
    // length.
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    stream->Release();
    return bytes;
  }

  static IDataObject* Clipboard() {
    IDataObject* data = nullptr;
    EXPECT_EQ(OleGetClipboard(&data), S_OK);
    return data;
  }

  static std::string Read(IDataObject* data, UINT format) {
    std::string bytes;
    // The marker keeps a refused read apart from one that succeeds with no bytes.
    return ReadDataFormat(data, static_cast<CLIPFORMAT>(format), &bytes) ? bytes : "(none)";
  }
};

TEST_F(HtmlPaneTest, ANewFormatterHasNoSelectionAndTheAccessorsReachIt) {
  Register();
  HtmlPane pane;
  ASSERT_TRUE(pane.CreateFormatter());
  EXPECT_EQ(pane.SelectionAnchor().x, -1);
  EXPECT_EQ(pane.SelectionPoint().y, -1);
  EXPECT_EQ(pane.SelectionFirstWord(), nullptr);
  EXPECT_EQ(pane.SetTopReserve(30), S_OK);
  EXPECT_EQ(pane.TopReserve(), 30);
  pane.SetLeftMargin(0.5);
  EXPECT_DOUBLE_EQ(pane.LeftMargin(), 0.5);
  pane.SetBreakSpacing(0.12);
  EXPECT_DOUBLE_EQ(pane.BreakSpacing(), 0.12);
  pane.SetFlagA(TRUE);
  EXPECT_EQ(pane.FlagA(), TRUE);
  pane.SetSelectionAnchor(POINT{3, 4});
  EXPECT_EQ(pane.SelectionAnchor().y, 4);
  // Creating again starts from a new formatter.
  ASSERT_TRUE(pane.CreateFormatter());
  // The anchor was (3, 4) on the first formatter; -1 shows that the second creation reset it.
  EXPECT_EQ(pane.SelectionAnchor().x, -1);
}

// Register is left out on purpose, so CoCreateInstance finds no class and the pane stays without a
// formatter.
TEST_F(HtmlPaneTest, WithoutTheFormatterCreationFailsAndUseThrows) {
  HtmlPane pane;
  EXPECT_FALSE(pane.CreateFormatter());
  EXPECT_FALSE(pane.HasFormatter());
  // Both calls go through Formatter(), which throws when nothing is held.
  EXPECT_THROW(pane.Width(), InterfaceExcep);
  EXPECT_THROW(pane.LoadText("<p>x</p>"), InterfaceExcep);
  // A copy without a formatter offers nothing readable.
  pane.CopyToClipboard();
  // Copying itself needs no formatter, so a data object is there, but RenderData refuses each
  // read.
  IDataObject* data = Clipboard();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Read(data, CF_TEXT), "(none)");
  data->Release();
}

TEST_F(HtmlPaneTest, LoadTextHandsTheFormatterExactlyTheStringsBytes) {
  Register();
  HtmlPane pane;
  ASSERT_TRUE(pane.CreateFormatter());
  ASSERT_EQ(pane.LoadText("<p>0123456789</p>"), S_OK);
  BOOL content = FALSE;
  pane.Formatter()->HasContent(&content);
  EXPECT_TRUE(content);
  // Kind 2 is plain text, so finding the digits shows that the loaded bytes reached the document.
  EXPECT_NE(Written(pane, 2).find("0123456789"), std::string::npos);
  // An empty string still passes a stream, one of zero bytes, and loading it replaces the earlier
  // document.
  ASSERT_EQ(pane.LoadText(""), S_OK);
  pane.Formatter()->HasContent(&content);
  EXPECT_FALSE(content);
}

TEST_F(HtmlPaneTest, ACopyOffersThreeFormatsEachWrittenByTheFormatterWhenRead) {
  Register();
  HtmlPane pane;
  ASSERT_TRUE(pane.CreateFormatter());
  ASSERT_EQ(pane.LoadText("<p>Copied <b>bold</b> text</p>"), S_OK);
  ASSERT_EQ(pane.FormatOnScreen(RECT{0, 0, 300, 200}, 0.0, RGB(255, 255, 255)), S_OK);
  pane.CopyToClipboard();
  IDataObject* data = Clipboard();
  ASSERT_NE(data, nullptr);
  const std::vector<CLIPFORMAT> listed = ListDataFormats(data);
  // The order is the one ListFormats builds: RTF, plain text, then markup.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], pane.RtfFormat());
  EXPECT_EQ(listed[1], CF_TEXT);
  EXPECT_EQ(listed[2], pane.HtmlFormat());
  EXPECT_EQ(Read(data, pane.RtfFormat()), Written(pane, 0));
  EXPECT_EQ(Read(data, pane.HtmlFormat()), Written(pane, 1));
  EXPECT_EQ(Read(data, CF_TEXT), Written(pane, 2));
  EXPECT_NE(Read(data, CF_TEXT).find("Copied"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(Read(data, pane.RtfFormat()).rfind("{\\rtf", 0), 0u);

  // Other formats and media are refused.
  FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // The medium is acceptable here and the format is not; the next request turns that round, so the
  // two error codes can be told apart.
  EXPECT_EQ(data->QueryGetData(&bitmap), DV_E_FORMATETC);
  FORMATETC file{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_FILE};
  STGMEDIUM medium{};
  EXPECT_EQ(data->QueryGetData(&file), DV_E_TYMED);
  EXPECT_TRUE(FAILED(data->GetData(&file, &medium)));

  // A memory block the reader hands in is filled with the text.
  FORMATETC here{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  medium.tymed = TYMED_HGLOBAL;
  // Two bytes are too few for the text, so rendering has to grow the block and may replace its
  // handle. The lines below therefore read medium.hGlobal again and do not rely on the handle
  // allocated here.
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
  ASSERT_EQ(data->GetDataHere(&here, &medium), S_OK);
  std::string filled(static_cast<const char*>(GlobalLock(medium.hGlobal)),
                     GlobalSize(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  // Equality covers the size too: the block must end exactly where the output ends.
  EXPECT_EQ(filled, Written(pane, 2));
  ReleaseStgMedium(&medium);
  data->Release();
}

TEST_F(HtmlPaneTest, ASecondCopyReplacesTheFirstWhichThenRendersNothing) {
  Register();
  HtmlPane pane;
  ASSERT_TRUE(pane.CreateFormatter());
  ASSERT_EQ(pane.LoadText("<p>first</p>"), S_OK);
  pane.CopyToClipboard();
  // This reference keeps the first source alive after the clipboard drops it, so its detached
  // state can be read below.
  IDataObject* first = Clipboard();
  ASSERT_EQ(pane.LoadText("<p>second</p>"), S_OK);
  pane.CopyToClipboard();
  IDataObject* second = Clipboard();
  EXPECT_NE(first, second);
  EXPECT_EQ(OleIsCurrentClipboard(second), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(first), S_FALSE);
  // The second copy detached this source, so it has no pane to render from.
  EXPECT_EQ(Read(first, CF_TEXT), "(none)");
  // The text is rendered at this read, from the document loaded last.
  EXPECT_NE(Read(second, CF_TEXT).find("second"), std::string::npos);
  first->Release();
  second->Release();
}

TEST_F(HtmlPaneTest, ACopyStaysReadableAfterThePaneIsGone) {
  Register();
  auto pane = std::make_unique<HtmlPane>();
  ASSERT_TRUE(pane->CreateFormatter());
  ASSERT_EQ(pane->LoadText("<p>kept <i>after</i> the pane</p>"), S_OK);
  // The expected output is taken now because the formatter goes with the pane; the format numbers
  // are saved for the same reason.
  const std::string rtf = Written(*pane, 0);
  const std::string text = Written(*pane, 2);
  const UINT rtfFormat = pane->RtfFormat();
  const UINT htmlFormat = pane->HtmlFormat();
  pane->CopyToClipboard();
  // The destructor flushes the clipboard, so all formats are rendered here while the formatter
  // still exists.
  pane.reset();
  IDataObject* data = Clipboard();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Read(data, rtfFormat), rtf);
  EXPECT_EQ(Read(data, CF_TEXT), text);
  // For markup only a fragment is checked, enough to show that the italic element survived.
  EXPECT_NE(Read(data, htmlFormat).find("<i>after</i>"), std::string::npos);
  data->Release();
}

}  // namespace
