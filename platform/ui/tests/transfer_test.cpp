// Clipboard formats and their MIME forms (tables, hostile bytes), and data objects on the
// clipboard of this process. Drags and the clipboard between processes are display_test.cpp's.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/mime_bridge.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;
using Formats = std::vector<std::pair<CLIPFORMAT, std::string>>;

// The length is given because the bytes contain zeros, and a string made from the literal alone
// would end at the first of them.
const std::string kObjectSet(
    "\x02\x00\x00\x00\x01\xFF\x00\x7F"
    "ids",
    11);
const std::vector<std::string> kFiles = {"/tmp/clips/first page.html",
                                         "/tmp/clips/\xC3\xA9t\xC3\xA9.txt"};

// Taking ints lets the tests write values above 0x7F in braces without a narrowing error.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

TEST(ClipboardFormatsTest, RegisteredNamesTravelUnderTheirOwnMimeTypeAndBack) {
  const UINT objects = RegisterClipboardFormat("Pellin.ObjectSet");
  // Registered formats get numbers from 0xC000 up, clear of the predefined ones such as CF_TEXT.
  EXPECT_GE(objects, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("pellin.objectset"), objects) << "names compare without case";
  // The second registration, in lower case, found the same number and did not replace the spelling
  // given first.
  EXPECT_EQ(ClipboardFormatName(static_cast<CLIPFORMAT>(objects)), "Pellin.ObjectSet");
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  // The names try what a MIME type cannot carry as it stands: a space, a slash, bytes beyond
  // ASCII, and the underscore that begins an escape.
  for (const std::string name : {"Pellin.ObjectSet", "HTML Format", "a_b/c\xC3\xA9", "CF_HDROP"}) {
    const std::string mime = OwnMimeType(name);
    EXPECT_EQ(mime.rfind("application/x-tamsel-", 0), 0u);
    EXPECT_EQ(mime.find(' '), std::string::npos);
    EXPECT_EQ(FormatNameOfOwnMimeType(mime), name);
  }
  // A space is byte 0x20 and travels as _20.
  EXPECT_EQ(OwnMimeType("HTML Format"), "application/x-tamsel-HTML_20Format");
  // Refused in turn are a foreign type, the prefix with no name after it, an escape cut after one
  // digit and an escape that is not hexadecimal.
  for (const std::string bad : {"text/plain", "application/x-tamsel-", "application/x-tamsel-a_4",
                                "application/x-tamsel-a_zz"})
    EXPECT_FALSE(FormatNameOfOwnMimeType(bad).has_value()) << bad;
}

TEST(ClipboardFormatsTest, FileListsReadBothWidthsAndNeverPastTheirBytes) {
  for (bool wide : {true, false}) EXPECT_EQ(FilesOfDropFiles(DropFilesBytes(kFiles, wide)), kFiles);
  const std::string good = DropFilesBytes({"/a"}, false);
  // The header is 20 bytes, so 19 is one short, and an offset of 0x40 points to 64 in a block of
  // 20. Cutting to 21 leaves the slash with no terminator. The wide list cut to 25 keeps two
  // characters and half of a third.
  struct Case {
    const char* what;
    std::string bytes;
  } hostile[] = {
      {"short header", good.substr(0, 19)},
      {"list offset past the end", Bytes({0x40, 0, 0, 0}) + std::string(16, '\0')},
      {"list offset inside the header", Bytes({4, 0, 0, 0}) + good.substr(4)},
      {"name without terminator", good.substr(0, 21)},
      {"wide name without terminator", DropFilesBytes({"/abc"}, true).substr(0, 25)},
  };
  for (const Case& c : hostile) EXPECT_TRUE(FilesOfDropFiles(c.bytes).empty()) << c.what;
}

// A wide name that began with U+FFFE was read byte-swapped: U+FFFE U+2F00 U+6500 U+7400 U+6300
// named "/etc".
TEST(ClipboardFormatsTest, WideTextIsLittleEndianWhateverItBeginsWith) {
  // Each pair is read low byte first, and a leading U+FEFF stays as part of the text. The unpaired
  // surrogate U+D800 becomes U+FFFD, and a last byte without a partner is dropped.
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"U+FFFE first", Bytes({0xFE, 0xFF, 0, 0x2F, 0, 0x65, 0, 0x74, 0, 0x63}),
       "\xEF\xBF\xBE\xE2\xBC\x80\xE6\x94\x80\xE7\x90\x80\xE6\x8C\x80"},
      {"U+FEFF first", Bytes({0xFF, 0xFE, 0x2F, 0, 0x61, 0}), "\xEF\xBB\xBF/a"},
      {"a lone surrogate", Bytes({0x2F, 0, 0x00, 0xD8, 0x61, 0}),
       std::string("/\xEF\xBF\xBD") + "a"},
      {"an odd last byte", Bytes({0x2F, 0, 0x61}), "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOfUnicodeBytes(c.bytes), c.text) << c.what;
  const std::string name = Bytes({0xFE, 0xFF, 0, 0x2F, 0, 0x65, 0, 0x74, 0, 0x63, 0, 0});
  // A header made by hand: the list starts at 20, eight zero bytes for the point and four for the
  // next field follow, and the final 1 marks the names as wide. That is 4 + 8 + 4 + 4 bytes.
  std::string drop = Bytes({20, 0, 0, 0}) + std::string(8, '\0') + Bytes({0, 0, 0, 0, 1, 0, 0, 0});
  // The name brings its own two-byte terminator, and one more zero pair ends the list.
  drop += name + Bytes({0, 0});
  const std::vector<std::string> files = FilesOfDropFiles(drop);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0], "/etc");
  EXPECT_EQ(files[0], cases[0].text);
}

// A wide file list written for the clipboard dropped a leading U+FEFF of a name, which the reader
// keeps: the name read back was another file's.
TEST(ClipboardFormatsTest, WideTextWrittenKeepsWhatItBeginsWith) {
  // The third name consists of U+FEFF twice, so dropping even one of them would show.
  const std::vector<std::string> names = {"\xEF\xBB\xBF/a", "\xEF\xBF\xBE/b",
                                          "\xEF\xBB\xBF\xEF\xBB\xBF", kFiles[1]};
  EXPECT_EQ(FilesOfDropFiles(DropFilesBytes(names, true)), names);
  for (const std::string& name : names) EXPECT_EQ(TextOfUnicodeBytes(UnicodeTextBytes(name)), name);
  // The first pair is the name's own U+FEFF, not a mark added by the writer. The slash, the letter
  // and a two-byte terminator follow.
  EXPECT_EQ(UnicodeTextBytes(names[0]), Bytes({0xFF, 0xFE, 0x2F, 0, 0x61, 0, 0, 0}));
}

TEST(ClipboardFormatsTest, HtmlFormatOffsetsPointAtTheDocumentAndTheFragment) {
  const std::string text = HtmlFormatOf("<b>bold &amp; more</b>", "http://example.com/a");
  EXPECT_NE(text.find("SourceURL:http://example.com/a\r\n"), std::string::npos);
  // Offsets are written as ten decimal digits straight after their key, so the number is cut out
  // by length.
  auto offset = [&](const char* key) {
    const size_t at = text.find(key) + std::strlen(key);
    return static_cast<size_t>(std::stoul(text.substr(at, 10)));
  };
  EXPECT_EQ(text.substr(offset("StartHTML:"), 6), "<html>");
  // EndHTML is one past the last byte, so for text with nothing behind the document it equals the
  // size.
  EXPECT_EQ(offset("EndHTML:"), text.size());
  // The fragment comes back with &amp; untouched, since the input is markup already and is not
  // escaped again.
  EXPECT_EQ(
      text.substr(offset("StartFragment:"), offset("EndFragment:") - offset("StartFragment:")),
      "<b>bold &amp; more</b>");
  EXPECT_EQ(HtmlOfHtmlFormat(text), text.substr(offset("StartHTML:")));

  const std::string page = "<html><body class=x><p>kept</p></body></html>";
  // A complete page is not wrapped in a second one. The markers go just inside its body, and the
  // body's attributes stay.
  const std::string wrapped = HtmlFormatOf(page);
  EXPECT_EQ(HtmlOfHtmlFormat(wrapped),
            "<html><body class=x><!--StartFragment--><p>kept</p><!--EndFragment--></body></html>");

  // Offsets out of the bytes fall back to what is there.
  const std::string hostile =
      "Version:0.9\r\nStartHTML:0000000040\r\nEndHTML:9999999999\r\n<p>x</p>";
  // The three header lines take 55 bytes, so a start of 40 falls inside the EndHTML line, and the
  // end lies far past the text. What comes back is the markup after the header.
  EXPECT_EQ(HtmlOfHtmlFormat(hostile), "<p>x</p>");
}

TEST(ClipboardFormatsTest, FormatsGoOutAsTheirOwnTypesAndDesktopFormsAndComeBackExactly) {
  const CLIPFORMAT objects = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Pellin.ObjectSet"));
  const CLIPFORMAT html = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kHtmlFormatName));
  const Formats out = {{objects, kObjectSet},
                       {CF_HDROP, DropFilesBytes(kFiles, false)},
                       {CF_TEXT, std::string("caf\xC3\xA9") + '\0'},
                       {html, HtmlFormatOf("<i>clip</i>")}};
  const auto forms = MimeFormsOf(out);
  // The "(none)" answer keeps a form that is absent apart from one that is there but empty.
  auto form = [&](const std::string& mime) {
    for (const auto& f : forms)
      if (f.first == mime) return f.second;
    return std::string("(none)");
  };
  EXPECT_EQ(form(OwnMimeType("Pellin.ObjectSet")), kObjectSet);
  // Spaces and bytes beyond ASCII are percent-encoded one byte at a time, and each address ends in
  // CR LF, the last included.
  EXPECT_EQ(form(kMimeUriList),
            "file:///tmp/clips/first%20page.html\r\nfile:///tmp/clips/%C3%A9t%C3%A9.txt\r\n");
  // The zero that ends CF_TEXT is left off, since a MIME text carries no terminator.
  EXPECT_EQ(form(kMimeText), "caf\xC3\xA9");
  EXPECT_EQ(form(kMimeHtml).find("<i>clip</i>") != std::string::npos, true);

  // Another process of this system gets every format byte for byte.
  const Formats back = FormatsOfMimeForms(forms);
  for (const auto& [format, bytes] : out) {
    // Starts false, so a format that did not come back at all fails like one whose bytes differ.
    bool found = false;
    for (const auto& b : back)
      if (b.first == format) found = b.second == bytes;
    EXPECT_TRUE(found) << ClipboardFormatName(format);
  }

  // Another program's forms become formats: file URLs a file list, text both widths, HTML.
  const Formats desktop =
      FormatsOfMimeForms({{kMimeUriList, "# comment\r\nfile:///tmp/a%20b\r\nhttp://x.org/\r\n"},
                          {"text/plain", "hi"},
                          {kMimeHtml, "<p>p</p>"}});
  auto format = [&](CLIPFORMAT f) {
    for (const auto& d : desktop)
      if (d.first == f) return d.second;
    return std::string("(none)");
  };
  // From the mixed list the comment line is skipped and the web address is left out, so one file
  // remains, with %20 turned back into a space.
  EXPECT_EQ(FilesOfDropFiles(format(CF_HDROP)), std::vector<std::string>{"/tmp/a b"});
  // The address that is not a file becomes the URL format instead, with a terminator.
  EXPECT_EQ(format(static_cast<CLIPFORMAT>(RegisterClipboardFormat(kUrlFormatName))),
            std::string("http://x.org/") + '\0');
  // One plain text yields both text formats, each with a terminator of its own width.
  EXPECT_EQ(format(CF_TEXT), std::string("hi") + '\0');
  EXPECT_EQ(format(CF_UNICODETEXT), Bytes({'h', 0, 'i', 0, 0, 0}));
  EXPECT_EQ(HtmlOfHtmlFormat(format(html)).find("<p>p</p>") != std::string::npos, true);
  // A file URL that names another host has no path on this machine, so the answer is empty rather
  // than /etc/passwd.
  EXPECT_TRUE(PathOfFileUrl("file://otherhost/etc/passwd").empty());
}

class TransferTest : public UiTest {};

// A failed read answers "(none)", so it cannot pass for a format that holds no bytes.
std::string Read(IDataObject* data, CLIPFORMAT format) {
  std::string bytes;
  return ReadDataFormat(data, format, &bytes) ? bytes : "(none)";
}

TEST_F(TransferTest, ADataObjectAnswersForItsFormatsOnBlocksAndStreamsOnly) {
  // Make hands over a reference, which the test gives back at its end.
  MemoryDataObject* data = MemoryDataObject::Make({{CF_TEXT, "text"}, {CF_HDROP, "files"}});
  // A request passes when at least one medium it names is supported, so stream or file is served
  // as a stream while file alone is refused. Another aspect, or a format the object does not hold,
  // gets DV_E_FORMATETC instead of the medium's error.
  struct Case {
    CLIPFORMAT format;
    DWORD aspect, tymed;
    HRESULT answer;
  } cases[] = {
      {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
      {CF_HDROP, DVASPECT_CONTENT, TYMED_ISTREAM | TYMED_FILE, S_OK},
      {CF_TEXT, DVASPECT_CONTENT, TYMED_FILE, DV_E_TYMED},
      {CF_TEXT, 2, TYMED_HGLOBAL, DV_E_FORMATETC},
      {CF_BITMAP, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
  };
  for (const Case& c : cases) {
    FORMATETC format{c.format, nullptr, c.aspect, -1, c.tymed};
    EXPECT_EQ(data->QueryGetData(&format), c.answer) << c.format << " " << c.tymed;
    // A zeroed medium means no storage, so ReleaseStgMedium below may also run after a refused
    // request.
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&format, &medium), c.answer);
    if (c.answer == S_OK) {
      // Where both media would do, the memory block is expected first.
      EXPECT_EQ(medium.tymed, c.tymed & TYMED_HGLOBAL ? TYMED_HGLOBAL : TYMED_ISTREAM);
    }
    ReleaseStgMedium(&medium);
  }
  FORMATETC asked{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, canonical{};
  EXPECT_EQ(data->GetCanonicalFormatEtc(&asked, &canonical), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(canonical.cfFormat, CF_TEXT);
  EXPECT_EQ(data->DAdvise(&asked, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);

  // The list of formats: Skip past the first, a clone goes on from there.
  IEnumFORMATETC* list = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &list), E_NOTIMPL);
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &list), S_OK);
  // One of two formats is now passed, and the clone starts from there. Asking it for two brings
  // the one left, with S_FALSE for the shortfall.
  EXPECT_EQ(list->Skip(1), S_OK);
  IEnumFORMATETC* rest = nullptr;
  ASSERT_EQ(list->Clone(&rest), S_OK);
  FORMATETC got[2]{};
  ULONG fetched = 0;
  EXPECT_EQ(rest->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].cfFormat, CF_HDROP);
  EXPECT_EQ(got[0].tymed, TYMED_HGLOBAL | TYMED_ISTREAM);
  // The clone's reading did not move the first list, which still has one format to go, so skipping
  // two falls short.
  EXPECT_EQ(list->Skip(2), S_FALSE);
  rest->Release();
  list->Release();
  data->Release();
}

TEST_F(TransferTest, TheClipboardHoldsTheDataObjectAndKeepsItsBytesAfterAFlush) {
  const CLIPFORMAT objects = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Pellin.ObjectSet"));
  MemoryDataObject* data =
      MemoryDataObject::Make({{objects, kObjectSet}, {CF_HDROP, DropFilesBytes(kFiles)}});
  ASSERT_EQ(OleSetClipboard(data), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data), S_OK);
  IDataObject* read = nullptr;
  ASSERT_EQ(OleGetClipboard(&read), S_OK);
  // The very same pointer comes back, so within the process nothing has passed through MIME forms.
  EXPECT_EQ(read, data) << "this process reads its own object";
  read->Release();
  EXPECT_TRUE(IsClipboardFormatAvailable(objects));

  ASSERT_EQ(OleFlushClipboard(), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
  // The test's own reference goes before the next read, so the bytes found there must come from
  // what the flush left on the clipboard.
  data->Release();
  ASSERT_EQ(OleGetClipboard(&read), S_OK);
  EXPECT_EQ(Read(read, objects), kObjectSet);
  EXPECT_EQ(FilesOfDropFiles(Read(read, CF_HDROP)), kFiles);
  read->Release();
}

}  // namespace
