// The formatter object: registration, its properties, loading from files and streams, the
// saved state, and the helper objects it holds (page decorator, value source).
#include <fstream>

#include "Common/ReportMacros.h"
#include "htmlkit/MarkupStyler/HTMLDoc.h"
#include "htmlkit/MarkupStyler/MarkupInput.h"
#include "htmlkit/MarkupStyler/StateArchive.h"
#include "htmlkit/MarkupStyler/tests/formatter_fixture.h"
#include "platform/base/taskmem.h"
#include "platform/com/module/com_object.h"
#include "platform/registry/registry.h"

namespace markuptest {
namespace {

using ObjectTest = FormatterTest;
using tamsel::testing::ClassKey;
using tamsel::testing::ReadText;

// Registration is checked in both directions, from class id to library and ProgID and from ProgID
// back to the class id, since the fixture's entry point wrote them to the registry.
TEST_F(ObjectTest, RegistersClassAndProgIdAndAnswersOnlyItsInterface) {
  EXPECT_EQ(ReadText(ClassKey(CLSID_MarkupStyler) + "\\InprocServer32", nullptr),
            FormatterLibrary());
  EXPECT_EQ(ReadText(ClassKey(CLSID_MarkupStyler) + "\\ProgID", nullptr), "Greyfen.MarkupStyler");
  EXPECT_EQ(ReadText("Greyfen.MarkupStyler\\CLSID", nullptr), GuidToString(CLSID_MarkupStyler));
  IUnknown* unknown = nullptr;
  ASSERT_EQ(formatter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // COM tells whether two pointers are the same object by comparing their IUnknown, so that one
  // must be stable.
  EXPECT_EQ(unknown, static_cast<IUnknown*>(formatter));
  unknown->Release();
  void* word = nullptr;
  // Words are objects of their own; the formatter does not answer for their interface.
  EXPECT_EQ(formatter->QueryInterface(IID_OF(IMarkupStylerWord), &word), E_NOINTERFACE);
  EXPECT_EQ(formatter->Reserved13(7), S_OK);
}

TEST_F(ObjectTest, PropertiesStoreAndAnswer) {
  // The same parameter serves for setting and reading, hence a pointer to a writable string even
  // here.
  char* title = const_cast<char*>("Hello");
  EXPECT_EQ(formatter->Title(TRUE, &title), S_OK);
  char* read = nullptr;
  ASSERT_EQ(formatter->Title(FALSE, &read), S_OK);
  EXPECT_STREQ(read, "Hello");
  // A title read out is a copy in task memory that belongs to the caller.
  CoTaskMemFree(read);

  BOOL flag = 0x101;  // only the low byte of `set` counts, and of the flag
  // 0x100 has a low byte of 0, so this call reads: the stored FALSE replaces the 0x101 in the
  // variable.
  EXPECT_EQ(formatter->FlagA(0x100, &flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  flag = TRUE;
  formatter->FlagB(TRUE, &flag);
  EXPECT_EQ(flag, TRUE);

  double inches = 0.5;
  formatter->RightMargin(TRUE, &inches);
  POINT spare{3, 4};
  formatter->SpareRange(TRUE, &spare);
  // Cleared first, so that the 4 can only come from the formatter.
  spare = POINT{0, 0};
  formatter->SpareRange(FALSE, &spare);
  EXPECT_EQ(spare.y, 4);
  LoadAndFormat("<p>x</p>");
  // Half an inch at 96 dpi is 48 pixels, which leaves 800 - 24 - 48 = 728 for the line.
  EXPECT_EQ(Read(&IMarkupStyler::RightInset), 48);
  EXPECT_EQ(Read(&IMarkupStyler::LineWidth), 800 - 24 - 48);
  // The page height is unlimited, so the room left on the page is the largest int.
  EXPECT_EQ(Read(&IMarkupStyler::RoomLeft), INT_MAX);
  POINT anchor{5, 5};
  formatter->SelectionAnchor(FALSE, &anchor);
  // With nothing selected the anchor stands at -1.
  EXPECT_EQ(anchor.x, -1);

  // The document's title element, once measured.
  LoadAndFormat("<title>Named</title><p>x</p>");
  // The title element takes the place of the "Hello" set by the client before.
  formatter->Title(FALSE, &read);
  EXPECT_STREQ(read, "Named");
  CoTaskMemFree(read);
  BOOL content = FALSE;
  formatter->HasContent(&content);
  EXPECT_TRUE(content);
  EXPECT_EQ(formatter->Format(nullptr), E_INVALIDARG);
}

TEST_F(ObjectTest, LoadFromFileOfAMissingFileAnswersAFailureAndKeepsTheDocument) {
  LoadAndFormat("<p>kept</p>");
  const std::string missing = home() + "/missing.html";
  EXPECT_EQ(formatter->LoadFromFile(missing.c_str()), STG_E_FILENOTFOUND);
  // Written with kind 1 gives the markup back, which shows that the failed load did not touch the
  // document.
  EXPECT_EQ(Written(1), "<p>kept</p>");

  const std::string file = home() + "/page.html";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(file) << "<p>from a file</p>";
  EXPECT_EQ(formatter->LoadFromFile(file.c_str()), S_OK);
  EXPECT_EQ(Written(1), "<p>from a file</p>");
}

TEST_F(ObjectTest, SavedStateReadsBackTheSameDocument) {
  // Mixes the kinds of element a state has to carry: a style, a title, named and numbered
  // references, a list, an unknown tag, a short comment, and a "b" that is never closed and must
  // not gain an end tag.
  const std::string markup =
      "<style>x {color: red}</style><title>T</title><h1>Head</h1><p>one <b>two</b> &lt; &#65;"
      "</p><x>styled</x><ol><li>item</li></ol><hr><!--><csub></csub><b>open";
  LoadAndFormat(markup);
  IStream* state = StreamOf("");
  ASSERT_EQ(formatter->SaveState(state), S_OK);
  const std::string bytes = BytesOf(state);
  state->Release();
  const int lines = Read(&IMarkupStyler::LineCount), height = Read(&IMarkupStyler::ContentHeight);

  IMarkupStyler* copy = NewFormatter();
  IStream* saved = StreamOf(bytes);
  ASSERT_EQ(copy->LoadState(saved), S_OK);
  saved->Release();
  // The helpers read through the formatter member, so the loaded copy takes its place; the
  // original is released below through the other name.
  std::swap(copy, formatter);
  ASSERT_EQ(formatter->Format(dc), S_OK);
  // The markup alone would not show a broken layout, so the line count and height are compared as
  // well.
  EXPECT_EQ(Written(1), markup);
  EXPECT_EQ(Read(&IMarkupStyler::LineCount), lines);
  EXPECT_EQ(Read(&IMarkupStyler::ContentHeight), height);
  copy->Release();

  // The first bytes: ten items, then a block named on its class's first use.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0A\x00\x00\x00", 4));
  // The length is given for the strings around this one because they hold zero bytes, which would
  // end a plain literal early.
  EXPECT_EQ(bytes.substr(4, 2), "\xFF\xFF");
  EXPECT_EQ(bytes.substr(8, 11), std::string("\x09\x00HTMLBlock", 11));
  EXPECT_EQ(formatter->LoadState(nullptr), 6);
}

// A state that fails to load gives E_FAIL and leaves the formatter empty but usable.
TEST_F(ObjectTest, MalformedSavedStatesFailWithoutHarm) {
  LoadAndFormat("<p>a <b>b</b> &lt;</p><hr>");
  IStream* state = StreamOf("");
  formatter->SaveState(state);
  const std::string good = BytesOf(state);
  state->Release();
  auto load = [&](const std::string& bytes) {
    IStream* stream = StreamOf(bytes);
    HRESULT hr = formatter->LoadState(stream);
    stream->Release();
    return hr;
  };
  // Cuts the state at each length from 0 to one byte short, so that the data runs out once inside
  // each field.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(load(good.substr(0, length)), E_FAIL);
  }
  std::string unknownClass = good;
  // The new name is as long as the old one, so the lengths in the state still hold and only the
  // class lookup can fail.
  unknownClass.replace(unknownClass.find("HTMLBlock"), 9, "HTMLBlocc");
  const std::string hostile[] = {
      std::string("\xFF\xFF\xFF\x7F", 4),          // a huge count
      std::string("\x01\x00\x00\x00\x05\x80", 6),  // an unknown class index
      std::string("\x01\x00\x00\x00\x03\x00", 6),  // a second reference
      std::string("\x01\x00\x00\x00\x00\x00", 6),  // a null item
      unknownClass,
  };
  for (const std::string& bytes : hostile) EXPECT_EQ(load(bytes), E_FAIL);
  BOOL content = TRUE;
  formatter->HasContent(&content);
  // A failed load does not bring back the document that was there before; that one is gone.
  EXPECT_FALSE(content);
  EXPECT_EQ(load(good), S_OK);
}

// A state whose block did not end with its own end tag was loaded, and the RTF written of it opened
// a group that never closed.
TEST_F(ObjectTest, AStateWithABlockNotAsTheReaderMakesItIsRefused) {
  // Reads real markup to get genuine elements, then puts them together in orders the reader never
  // makes. The pointers below belong to this document, which has to outlive each state written
  // from them.
  HTMLDoc doc;
  MarkupInput input("<font>x</i></font><blink></blink>");
  doc.Read(input);
  ASSERT_EQ(doc.items.size(), 3u);
  HTMLBlock& block = *doc.items[0]->AsBlock();
  // The stray "</i>" stays inside the font block as an item of its own, between the text and the
  // real end tag.
  ASSERT_EQ(block.items.size(), 4u);
  const HTMLElt* font = block.items[0].get();
  const HTMLElt* text = block.items[1].get();
  const HTMLElt* strayEnd = block.items[2].get();  // "</i>"
  const HTMLElt* fontEnd = block.items[3].get();
  const HTMLElt* blink = doc.items[1].get();     // a tag that opens no block
  const HTMLElt* blinkEnd = doc.items[2].get();  // closes nothing
  // A document of one block of these items, or of one element.
  auto blockOf = [&](std::vector<const HTMLElt*> items) {
    StateWriter out;
    out.Int(1);
    out.ObjectHeader(block);
    out.Int(static_cast<LONG>(items.size()));
    for (const HTMLElt* item : items) out.Object(item);
    return out.Bytes();
  };
  // A single element at the top level, with no block around it.
  auto alone = [](const HTMLElt* element) {
    StateWriter out;
    out.Int(1);
    out.Object(element);
    return out.Bytes();
  };
  auto load = [&](const std::string& bytes) {
    IStream* stream = StreamOf(bytes);
    HRESULT hr = formatter->LoadState(stream);
    stream->Release();
    return hr;
  };
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"no end tag", blockOf({font, text})},
      {"another name's end tag last", blockOf({font, text, strayEnd})},
      {"the opening tag alone", blockOf({font})},
      {"no items", blockOf({})},
      {"no opening tag", blockOf({text, fontEnd})},
      {"opened by a tag that opens no block", blockOf({blink, text, blinkEnd})},
      {"a tag that opens blocks outside a block", alone(font)},
      {"a tag that opens blocks inside a block", blockOf({font, font, text, fontEnd})},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.bytes), E_FAIL);
    BOOL content = TRUE;
    formatter->HasContent(&content);
    // As with other failed loads, nothing of the refused state remains.
    EXPECT_FALSE(content);
  }
  // An unmatched end tag is accepted as long as the last item closes the block's own opening tag.
  ASSERT_EQ(load(blockOf({font, text, strayEnd, fontEnd})), S_OK);
  EXPECT_EQ(Written(1), "<font>x</i></font>");
}

// 50,000 open elements, each inside the one before. Code that called itself once per level could
// run out of stack in reading, formatting, saving or loading.
TEST_F(ObjectTest, DeepNestingSavesAndLoads) {
  std::string markup;
  for (int i = 0; i < 50000; ++i) markup += "<div>";
  markup += "<p>deep</p>";
  LoadAndFormat(markup);
  IStream* state = StreamOf("");
  ASSERT_EQ(formatter->SaveState(state), S_OK);
  LARGE_INTEGER zero{};
  // Saving leaves the stream at its end, so it goes back to the start before loading.
  state->Seek(zero, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(formatter->LoadState(state), S_OK);
  state->Release();
  EXPECT_EQ(Written(1), markup);
}

// A page decorator that a client hands over and then lets go of: the formatter holds it.
class Decorator final : public ComObject<IMarkupPageDecorator> {
 public:
  explicit Decorator(int* released) : released_(released) {}
  // Counts destructions, which tells the test when the last reference went; the counter must
  // outlive the object.
  ~Decorator() override { ++*released_; }
  HRESULT GetTopReserve(HDC, int* out) override {
    *out = 10;
    return S_OK;
  }
  HRESULT GetBottomReserve(HDC, int* out) override {
    *out = 5;
    return S_OK;
  }

 private:
  int* released_;
};

TEST_F(ObjectTest, PageDecoratorIsHeldUntilReplaced) {
  int released = 0;
  IMarkupPageDecorator* decorator = new Decorator(&released);
  // The client's reference, separate from the one the formatter takes in the next call.
  decorator->AddRef();
  formatter->SetPageDecorator(decorator);
  decorator->Release();  // the client's own reference
  EXPECT_EQ(released, 0);
  LoadAndFormat("<p>x</p>");
  // The decorator's space counts as content: 10 above, one line of 14 and 5 below make 29.
  EXPECT_EQ(Read(&IMarkupStyler::ContentHeight), 10 + 14 + 5);
  formatter->Draw(dc);
  // The first line moves down by the top reserve.
  EXPECT_EQ(Recording().Ops().at(0).at.y, 10);
  formatter->SetPageDecorator(nullptr);
  EXPECT_EQ(released, 1);
}

// A value source with one table "tab.page" holding "pi" and "text".
class ValueSource final : public ComObject<IMarkupValueSource> {
 public:
  HRESULT GetId(LPCSTR key, int* id) override {
    // Recorded before the check, so that refused keys show up too.
    keys.push_back(key);
    if (std::string(key) != "tab.page") return E_INVALIDARG;
    *id = 7;
    return S_OK;
  }
  HRESULT GetValue(int id, LPCSTR name, VARIANT* out, int*) override {
    names.push_back(name);
    if (id != 7) return E_INVALIDARG;
    if (std::string(name) == "text") {
      out->vt = VT_LPSTR;
      // Three characters and the terminator, in task memory, where COM expects a string handed
      // over in a VARIANT to be.
      out->pszVal = static_cast<char*>(CoTaskMemAlloc(4));
      std::memcpy(out->pszVal, "2.5", 4);
    } else {
      // Names other than "text" get this number, not just "pi".
      out->vt = VT_R8;
      out->dblVal = 3.14159;
    }
    return S_OK;
  }
  std::vector<std::string> keys, names;
};

TEST_F(ObjectTest, SubstitutionsExpandOnlyNumberFormats) {
  auto* source = new ValueSource;
  source->AddRef();
  formatter->SetValueSource(source);
  // Formats one csub element and gives the first text drawn, or an empty string when the element
  // shows nothing.
  auto shown = [&](const std::string& csub) {
    LoadAndFormat("<p><csub " + csub + "></csub></p>");
    Recording().ClearOps();
    formatter->Draw(dc);
    std::vector<std::string> texts = Recording().Texts();
    return texts.empty() ? std::string() : texts[0];
  };
  // The parts join to "tab.page.pi"; what stands before the last dot is the key and the rest the
  // name.
  EXPECT_EQ(shown("format=\"%.2f\" tabset=\"tab.\" var=\"page.pi\""), "3.14");
  EXPECT_EQ(source->keys.back(), "tab.page");
  EXPECT_EQ(source->names.back(), "pi");
  // The table and page parts and the format last across elements and documents.
  EXPECT_EQ(shown("page=page. format=\"%.3f\""), "");
  // The table and page parts set earlier complete "pi" to "tab.page.pi", and "%.3f" is still the
  // format.
  EXPECT_EQ(shown("var=pi"), "3.142");
  // The value comes as the string "2.5" and is turned into a number before it is formatted.
  EXPECT_EQ(shown("var=\"tab.page.text\""), "2.500");
  // A format that is not one number conversion is never used.
  for (const char* hostile : {"%s", "%n", "%x%f", "%.2f%s", "%999f", "%*f", "%ld", "%"}) {
    // A refused format leaves the last accepted one, "%.3f", in force, hence the same text each
    // time.
    EXPECT_EQ(shown(std::string("format=\"") + hostile + "\" var=pi"), "3.142") << hostile;
  }
  // Width 5 pads "3.1" with two blanks, and "%%" prints one percent sign.
  EXPECT_EQ(shown("format=\"%5.1f%%\" var=pi"), "  3.1%");
  // The source refuses the key "other.page", and the element shows the failure as text.
  EXPECT_EQ(shown("var=\"other.page.pi\""), "Error");
  EXPECT_NE(shown("date").find(", "), std::string::npos);
  // From here on only the formatter holds the source, so it is not used again.
  source->Release();
  formatter->SetValueSource(nullptr);
  // Even the date, which asks the source for no value, shows nothing without one.
  EXPECT_EQ(shown("date"), "");
}

// A paragraph of more than 100 words is held by each of its words: no count report for it.
class QuietReportsTest : public FormatterTest {
 protected:
  void SetUp() override {
    // The report settings are written before the base SetUp creates the formatter, so they are in
    // place for whatever it reports.
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvale\\DebugReports", 0, nullptr, 0,
                   KEY_ALL_ACCESS, nullptr, &key, nullptr);
    DWORD mask = 8;
    RegSetValueEx(key, "TypesToLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4);
    // 12 bytes: the 11 characters of the name and the terminator, which a registry string
    // includes.
    RegSetValueEx(key, "LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>("reports.log"), 12);
    RegCloseKey(key);
    FormatterTest::SetUp();
  }
};

TEST_F(QuietReportsTest, ParagraphsOfManyWordsReportNothing) {
  std::string markup = "<p>";
  // 300 words are well past the 100 references at which a count would be reported.
  for (int i = 0; i < 300; ++i) markup += "word ";
  markup += "</p>";
  LoadAndFormat(markup);
  formatter->Draw(dc);
  IStream* stream = StreamOf("");
  formatter->SaveState(stream);
  stream->Release();
  // Shows that the words were really laid out and drawn, so the empty log is not that of an empty
  // document.
  EXPECT_EQ(Recording().Texts().size(), 300u);
  // Reads the log afresh on each call; a file that does not exist gives an empty string.
  auto logged = [&] {
    std::ifstream log(home() + "/state/reports.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(logged(), "");
  // The same settings do log a failure.
  DebugReports::RereadSettingsForTesting();
  // Without this control the empty log above could just mean that logging was off.
  REPORT_FAILURE("control");
  EXPECT_NE(logged().find("control"), std::string::npos);
}

}  // namespace
}  // namespace markuptest
