// The readers of clipboard text: HTML clips, single links and plain text.
#include "Common/ClientExceptions.h"
#include "client/DataHandling/DataImport.h"
#include "client/IESherpa/IESherpa.h"
#include "platform/base/unicode.h"
#include "platform/storage/hglobal.h"

namespace {

// The text before the first NUL, and whether every byte after it is NUL too.
std::string_view BeforeNul(std::string_view bytes, bool* paddedWithNul) {
  const size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) {
    *paddedWithNul = true;
    return bytes;
  }
  *paddedWithNul = bytes.find_first_not_of('\0', nul) == std::string_view::npos;
  return bytes.substr(0, nul);
}

bool IsWellFormedUtf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    if (NextCodePoint(text, &at) == 0xFFFD &&
        text.substr(start, at - start) != std::string_view("\xEF\xBF\xBD", 3))
      return false;
  }
  return true;
}

// The UTF-16 units (little-endian) of an even number of bytes.
std::u16string UnitsOf(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return units;
}

// Units up to the first zero unit, when they read as text (no lone surrogate, no control
// character but tab and line breaks) and only zero units follow them.
std::optional<std::u16string> PlausibleUtf16(std::string_view bytes) {
  std::u16string units = UnitsOf(bytes);
  const size_t end = units.find(u'\0');
  if (end != std::u16string::npos) {
    if (units.find_first_not_of(u'\0', end) != std::u16string::npos) return std::nullopt;
    units.erase(end);
  }
  if (units.empty()) return std::nullopt;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x20 && unit != u'\t' && unit != u'\r' && unit != u'\n') return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
        return std::nullopt;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    }
  }
  return units;
}

}  // namespace

std::string DataImport::TextOfBlock(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::u16string units = UnitsOf(bytes.substr(2));
    units.erase(std::min(units.find(u'\0'), units.size()));
    return Utf16ToUtf8(units);
  }
  bool padded = false;
  // After a UTF-8 byte-order mark the block is UTF-8, whatever its bytes look like.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return std::string(BeforeNul(bytes.substr(3), &padded));
  const std::string_view narrow = BeforeNul(bytes, &padded);
  // UTF-8 text ended by NULs reads as such; UTF-16 text shows itself by its zero bytes inside.
  if ((!padded || !IsWellFormedUtf8(narrow)) && bytes.size() % 2 == 0)
    if (std::optional<std::u16string> wide = PlausibleUtf16(bytes)) return Utf16ToUtf8(*wide);
  return std::string(narrow);
}

std::string DataImport::TextFromHGlobal(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return {};
  std::string text = TextOfBlock(std::string_view(bytes, size));
  GlobalUnlock(block);
  return text;
}

void DataImport::ImportHtmlFormat(std::string_view block) {
  HtmlClipboardText clip;
  clip.html = TextOfBlock(block);
  ImportHtmlClip(clip);
}

void DataImport::ImportTextFormat(std::string_view block) { ImportTextClip(TextOfBlock(block)); }

void DataImport::ImportTextClip(std::string_view text) {
  HtmlClipText page;
  page.SetTextAsHtml(std::string(text));
  HtmlClipboardText clip;
  clip.html = std::move(page.text);
  ImportHtmlClip(clip);
}

void DataImport::ImportHtmlClip(const HtmlClipboardText& clip) {
  try {
    if (ImportSingleLink(clip)) return;
    // The clipboard's description goes before naming and completing, so neither sees it.
    HtmlClipboardText parsed = clip;
    parsed.Parse();
    HtmlClipText page(parsed.html);
    page.MakeDocument();
    // The page is kept in ASCII, whatever the reader of its file takes it for.
    parsed.html = EscapeUtf8AsCharRefs(page.text);
    FacePtr<StockWeb> web(new StockWeb(GUID_NULL));
    if (!web->CapturePage(parsed) || web->id == GUID_NULL) return;
    AddObjectEntry(web->id);
    std::string name = TitleOfPage(parsed.html);
    if (name.empty()) name = TitleFromUrl(web->GetIndexURI());
    web->SetName(name);
  } catch (const ImportAbandoned&) {
    throw;
  } catch (...) {
  }
}

bool DataImport::ImportSingleLink(const HtmlClipboardText& clip) {
  const size_t start = clip.html.find_first_not_of(" \t\r\n\v\f");
  if (start == std::string::npos) return false;
  const HtmlClipText html(clip.html.substr(start));
  if (html.FindTag("<a", 0) != 0) return false;
  const std::string href =
      HtmlClipText(html.GetElement("<a", 0)).GetAttributeValue("href", 0, true);
  if (href.empty()) return false;
  ImportUrlNoTitle(href);
  return true;
}
