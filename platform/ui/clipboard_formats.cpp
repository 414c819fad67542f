/*
 * Converts between clipboard formats, numbered and held as raw bytes, and the MIME types that
 * carry them between programs. A registry gives names numbers for the life of the process, and
 * since numbers may differ between processes, formats travel by name inside the MIME type.
 * MimeFormsOf goes outward and FormatsOfMimeForms inward; both use the helpers for file lists,
 * HTML, URLs and UTF-16 text. Inward, exact bytes under an own MIME type come first, and desktop
 * forms only fill the gaps. The registry is the only shared mutable state and is guarded by
 * formatsMutex.
 */
#include "platform/ui/clipboard_formats.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/unicode.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr const char* kOwnMimePrefix = "application/x-tamsel-";

// Guards both registry containers. It is not recursive, so code holding it must not call
// RegisterClipboardFormat or ClipboardFormatName.
std::mutex formatsMutex;
// Maps the lower-case name to its number. The map is never freed, so it stays usable while static
// objects are destroyed at exit. Callers hold formatsMutex.
std::map<std::string, UINT>& ByName() {
  static auto* byName = new std::map<std::string, UINT>;
  return *byName;
}
// Names as first registered, with their case. The index is the format number minus
// kFirstRegistered, so entries must never be removed or reordered.
std::vector<std::string>& Names() {
  static auto* names = new std::vector<std::string>;
  return *names;
}

// Works byte by byte and keeps the length, so a position found in the result is valid in the
// original. The unsigned cast matters because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct StandardFormat {
  CLIPFORMAT format;
  const char* name;
};
constexpr StandardFormat kStandard[] = {{CF_TEXT, "CF_TEXT"},
                                        {CF_BITMAP, "CF_BITMAP"},
                                        {CF_UNICODETEXT, "CF_UNICODETEXT"},
                                        {CF_HDROP, "CF_HDROP"}};

// Reads little-endian whatever the host's byte order: bytes 14 00 00 00 (hex) give 20. The caller
// makes sure that four bytes exist at the position.
uint32_t ReadDword(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

void PutDword(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The text before the first NUL.
std::string UpToNul(const std::string& bytes) { return std::string(bytes.c_str()); }

const std::string* Find(const std::vector<std::pair<CLIPFORMAT, std::string>>& formats,
                        CLIPFORMAT format) {
  for (const auto& f : formats)
    if (f.first == format) return &f.second;
  return nullptr;
}

// Matches the bare type or the type followed by parameters, so "text/plain;charset=utf-8" is found
// for "text/plain". The wanted type must be given in lower case, and the first match in list order
// wins.
const std::string* FindMime(const std::vector<std::pair<std::string, std::string>>& forms,
                            const char* mime) {
  for (const auto& f : forms)
    if (Lower(f.first) == mime || Lower(f.first).rfind(std::string(mime) + ";", 0) == 0)
      return &f.second;
  return nullptr;
}

// Text that other programs may send as UTF-16 with a byte-order mark.
std::string Utf8OfIncoming(const std::string& bytes) {
  // The mark FF FE is cut off before decoding, since TextOfUnicodeBytes would keep it as a
  // character.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    return TextOfUnicodeBytes(bytes.substr(2));
  return UpToNul(bytes);
}

// A decimal offset after "Key:" in the header, or -1.
long HeaderOffset(const std::string& bytes, const char* key) {
  // The header ends at the first '<', so a key that appears in the markup itself is not taken for
  // a header field.
  const size_t headerEnd = std::min(bytes.find('<'), bytes.size());
  const std::string header = bytes.substr(0, headerEnd);
  const size_t at = header.find(key);
  if (at == std::string::npos) return -1;
  size_t i = at + std::strlen(key);
  // A digit must follow the key directly, so "StartHTML:-1" counts as absent and the caller can
  // fall back to other offsets.
  if (i >= header.size() || !std::isdigit(static_cast<unsigned char>(header[i]))) return -1;
  long value = 0;
  for (; i < header.size() && std::isdigit(static_cast<unsigned char>(header[i])); ++i) {
    value = value * 10 + (header[i] - '0');
    // Checking after every digit rejects offsets beyond the data and also stops a long run of
    // digits before it can overflow.
    if (value > static_cast<long>(bytes.size())) return -1;
  }
  return value;
}

// The fixed width keeps the header's length independent of the offsets written in it, which
// HtmlFormatOf relies on.
std::string Offset10(size_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%010zu", value);
  return text;
}

size_t FindNoCase(const std::string& text, const std::string& what, size_t from = 0) {
  const std::string lower = Lower(text);
  return lower.find(Lower(what), from);
}

}  // namespace

// The format of a name: a standard format's number, else the registered one.
static CLIPFORMAT FormatOfName(const std::string& name) {
  for (const StandardFormat& s : kStandard)
    if (name == s.name) return s.format;
  return static_cast<CLIPFORMAT>(RegisterClipboardFormat(name.c_str()));
}

UINT RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  std::lock_guard<std::mutex> lock(formatsMutex);
  // The lower-case key makes "html format" and "HTML Format" one format, while Names() keeps the
  // spelling of the first registration.
  const std::string key = Lower(name);
  auto it = ByName().find(key);
  if (it != ByName().end()) return it->second;
  // The next number follows from the count of names: the first is 0xC000, the second 0xC001. After
  // 0xFFFF, which is 16384 names, registration gives 0.
  const UINT format = kFirstRegistered + static_cast<UINT>(Names().size());
  if (format > 0xFFFF) return 0;
  // Both containers grow together under the lock; the number just computed is the index of this
  // entry plus kFirstRegistered.
  Names().push_back(name);
  ByName()[key] = format;
  return format;
}

std::string ClipboardFormatName(CLIPFORMAT format) {
  for (const StandardFormat& s : kStandard)
    if (s.format == format) return s.name;
  std::lock_guard<std::mutex> lock(formatsMutex);
  // The lower bound is tested first because the unsigned subtraction would wrap for smaller
  // numbers.
  if (format < kFirstRegistered || format - kFirstRegistered >= Names().size()) return {};
  return Names()[format - kFirstRegistered];
}

int GetClipboardFormatName(UINT format, char* name, int size) {
  // The range is checked on the full UINT, before the cast to CLIPFORMAT.
  if (!name || size <= 0 || format < kFirstRegistered || format > 0xFFFF) return 0;
  const std::string text = ClipboardFormatName(static_cast<CLIPFORMAT>(format));
  // One byte is kept for the NUL: with size 5, "HTML Format" is cut to "HTML" and 4 is returned.
  // An unknown number in the registered range gives an empty string and 0.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

std::string OwnMimeType(const std::string& formatName) {
  static const char* hex = "0123456789ABCDEF";
  std::string mime = kOwnMimePrefix;
  for (unsigned char c : formatName) {
    // The underscore is not in the allowed set, so it is escaped too and decoding stays
    // unambiguous: "CF_TEXT" ends as "CF_5FTEXT", and "HTML Format" as "HTML_20Format".
    if (std::isalnum(c) || c == '.' || c == '+' || c == '-') {
      mime.push_back(static_cast<char>(c));
    } else {
      mime.push_back('_');
      mime.push_back(hex[c >> 4]);
      mime.push_back(hex[c & 0xF]);
    }
  }
  return mime;
}

std::optional<std::string> FormatNameOfOwnMimeType(const std::string& mimeType) {
  const std::string prefix = kOwnMimePrefix;
  if (mimeType.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string name;
  for (size_t i = prefix.size(); i < mimeType.size(); ++i) {
    if (mimeType[i] != '_') {
      name.push_back(mimeType[i]);
      continue;
    }
    // An underscore needs two hex digits after it. A cut-off or malformed escape rejects the whole
    // type instead of giving a wrong name.
    if (i + 2 >= mimeType.size() || !std::isxdigit(static_cast<unsigned char>(mimeType[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(mimeType[i + 2])))
      return std::nullopt;
    name.push_back(static_cast<char>(std::stoi(mimeType.substr(i + 1, 2), nullptr, 16)));
    // Skips the two digits; the loop's own step moves past the underscore.
    i += 2;
  }
  if (name.empty()) return std::nullopt;
  return name;
}

// Paths must not be empty, because an empty name marks the end of the list for a reader. A single
// path "a" gives 20 + 4 + 2 = 26 bytes when wide and 20 + 2 + 1 = 23 when narrow.
std::string DropFilesBytes(const std::vector<std::string>& paths, bool wide) {
  std::string bytes;
  PutDword(&bytes, 20);  // the list follows the header
  PutDword(&bytes, 0);   // point
  PutDword(&bytes, 0);
  PutDword(&bytes, 0);  // non-client
  PutDword(&bytes, wide ? 1 : 0);
  for (const std::string& path : paths) {
    if (wide) {
      std::string unicode = UnicodeTextBytes(path);
      bytes += unicode;  // the terminator included
    } else {
      bytes += path;
      bytes.push_back('\0');
    }
  }
  bytes.append(wide ? 2 : 1, '\0');
  return bytes;
}

std::vector<std::string> FilesOfDropFiles(const std::string& bytes) {
  std::vector<std::string> files;
  if (bytes.size() < 20) return files;
  const uint32_t offset = ReadDword(bytes, 0);
  const bool wide = ReadDword(bytes, 16) != 0;
  // The list may start after a longer header, but not inside the 20 bytes or past the end.
  if (offset < 20 || offset >= bytes.size()) return files;
  size_t at = offset;
  if (wide) {
    while (at + 1 < bytes.size()) {
      // Steps in whole two-byte units from the start of the name, so a zero high byte next to a
      // zero low byte of the following unit is not mistaken for the terminator.
      size_t end = at;
      while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
      if (end + 1 >= bytes.size()) break;  // no terminator
      if (end == at) break;                // the empty name ends the list
      files.push_back(TextOfUnicodeBytes(bytes.substr(at, end - at)));
      at = end + 2;
    }
  } else {
    while (at < bytes.size()) {
      const size_t end = bytes.find('\0', at);
      // A missing terminator and an empty name both end the narrow list, as in the wide branch.
      if (end == std::string::npos || end == at) break;
      files.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
  }
  return files;
}

std::string HtmlFormatOf(const std::string& html, const std::string& sourceUrl) {
  static const std::string kStart = "<!--StartFragment-->";
  static const std::string kEnd = "<!--EndFragment-->";
  std::string document;
  // The tag is searched without its '>' so that a body with attributes is found; the '>' is then
  // looked up from there.
  const size_t bodyTag = FindNoCase(html, "<body");
  const size_t bodyOpenEnd =
      bodyTag == std::string::npos ? std::string::npos : html.find('>', bodyTag);
  const size_t bodyClose = FindNoCase(html, "</body");
  if (bodyOpenEnd != std::string::npos && bodyClose != std::string::npos &&
      bodyClose > bodyOpenEnd) {
    document = html.substr(0, bodyOpenEnd + 1) + kStart +
               html.substr(bodyOpenEnd + 1, bodyClose - bodyOpenEnd - 1) + kEnd +
               html.substr(bodyClose);
  } else {
    document = "<html><body>\r\n" + kStart + html + kEnd + "\r\n</body></html>";
  }
  // A trial header with zero offsets, used only for its length. The real one below must have the
  // same fields in the same order, or every offset in it would be wrong.
  const std::string header0 = "Version:0.9\r\nStartHTML:" + Offset10(0) +
                              "\r\nEndHTML:" + Offset10(0) + "\r\nStartFragment:" + Offset10(0) +
                              "\r\nEndFragment:" + Offset10(0) + "\r\n" +
                              (sourceUrl.empty() ? "" : "SourceURL:" + sourceUrl + "\r\n");
  const size_t start = header0.size();
  // The fragment begins after the start comment and ends before the end comment. For "Hi" without
  // a URL the header takes 105 bytes and the document 70, so StartHTML is 105, EndHTML 175,
  // StartFragment 139 and EndFragment 141.
  const size_t fragmentStart = start + document.find(kStart) + kStart.size();
  const size_t fragmentEnd = start + document.find(kEnd);
  return "Version:0.9\r\nStartHTML:" + Offset10(start) +
         "\r\nEndHTML:" + Offset10(start + document.size()) +
         "\r\nStartFragment:" + Offset10(fragmentStart) +
         "\r\nEndFragment:" + Offset10(fragmentEnd) + "\r\n" +
         (sourceUrl.empty() ? "" : "SourceURL:" + sourceUrl + "\r\n") + document;
}

std::string HtmlOfHtmlFormat(const std::string& raw) {
  // Bytes after the first NUL are dropped before the offsets are checked, so an offset that points
  // past it is refused.
  const std::string bytes = UpToNul(raw);
  const long start = HeaderOffset(bytes, "StartHTML:");
  const long end = HeaderOffset(bytes, "EndHTML:");
  if (start >= 0 && end >= start && static_cast<size_t>(end) <= bytes.size())
    return bytes.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  const long fragmentStart = HeaderOffset(bytes, "StartFragment:");
  const long fragmentEnd = HeaderOffset(bytes, "EndFragment:");
  if (fragmentStart >= 0 && fragmentEnd >= fragmentStart &&
      static_cast<size_t>(fragmentEnd) <= bytes.size())
    return bytes.substr(static_cast<size_t>(fragmentStart),
                        static_cast<size_t>(fragmentEnd - fragmentStart));
  // With neither pair of offsets usable, the markup is taken from the first '<'; text without one
  // gives an empty string.
  const size_t markup = bytes.find('<');
  return markup == std::string::npos ? std::string() : bytes.substr(markup);
}

std::string UriListOf(const std::vector<std::string>& urls) {
  std::string text;
  for (const std::string& url : urls) text += url + "\r\n";
  return text;
}

std::vector<std::string> UrisOfUriList(const std::string& text) {
  std::vector<std::string> urls;
  size_t at = 0;
  while (at < text.size()) {
    // Splitting at LF and trimming CR accepts both line endings, and the last line needs no
    // ending. Trailing NULs are trimmed as well.
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (!line.empty() && line[0] != '#') urls.push_back(line);
    at = end + 1;
  }
  return urls;
}

std::string FileUrlOfPath(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

std::string PathOfFileUrl(const std::string& url) {
  const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url));
  if (!parsed.isValid() || !parsed.isLocalFile()) return {};
  const QString host = parsed.host();
  // For a URL with another host, toLocalFile would give a path starting with "//host". The empty
  // result makes FormatsOfMimeForms treat it as an ordinary URL instead.
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
    return {};
  return parsed.toLocalFile().toStdString();
}

std::string UnicodeTextBytes(const std::string& utf8) {
  // A leading U+FEFF is a character of the text here too (QString::fromUtf8 drops it).
  const std::u16string text = Utf8ToUtf16(utf8);
  std::string bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (char16_t unit : text) {
    // Low byte first, whatever the host's byte order: "A" becomes 41 00, followed by the
    // terminator 00 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  bytes.append(2, '\0');
  return bytes;
}

std::string TextOfUnicodeBytes(const std::string& bytes) {
  std::u16string text;
  // An odd byte at the end is ignored. The unsigned casts below keep bytes from 0x80 up from being
  // sign-extended into the other half of the unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  // Always little-endian: a leading U+FFFE or U+FEFF is a character of the text, never a sign
  // to read the rest byte-swapped.
  return Utf16ToUtf8(text);
}

std::vector<std::pair<std::string, std::string>> MimeFormsOf(
    const std::vector<std::pair<CLIPFORMAT, std::string>>& formats) {
  std::vector<std::pair<std::string, std::string>> forms;
  for (const auto& [format, bytes] : formats) {
    // A number without a name cannot travel, since the receiver finds the format by name; it is
    // left out.
    const std::string name = ClipboardFormatName(format);
    if (!name.empty()) forms.emplace_back(OwnMimeType(name), bytes);
  }
  const std::string* url =
      Find(formats, static_cast<CLIPFORMAT>(RegisterClipboardFormat(kUrlFormatName)));
  if (const std::string* drop = Find(formats, CF_HDROP)) {
    std::vector<std::string> urls;
    // Files go out twice, as a URI list with CRLF and as "copy" followed by one URL a line,
    // without a final line break.
    for (const std::string& path : FilesOfDropFiles(*drop)) urls.push_back(FileUrlOfPath(path));
    if (!urls.empty()) {
      forms.emplace_back(kMimeUriList, UriListOf(urls));
      std::string copied = "copy";
      for (const std::string& u : urls) copied += "\n" + u;
      forms.emplace_back(kMimeCopiedFiles, copied);
    }
  } else if (url && !UpToNul(*url).empty()) {
    forms.emplace_back(kMimeUriList, UriListOf({UpToNul(*url)}));
  }
  // Only one plain text form is made: CF_TEXT comes before CF_UNICODETEXT, and a URL serves as
  // text only when both are absent.
  if (const std::string* text = Find(formats, CF_TEXT))
    forms.emplace_back(kMimeText, UpToNul(*text));
  else if (const std::string* unicode = Find(formats, CF_UNICODETEXT))
    forms.emplace_back(kMimeText, TextOfUnicodeBytes(*unicode));
  else if (url && !UpToNul(*url).empty())
    forms.emplace_back(kMimeText, UpToNul(*url));
  if (const std::string* html =
          Find(formats, static_cast<CLIPFORMAT>(RegisterClipboardFormat(kHtmlFormatName))))
    forms.emplace_back(kMimeHtml, HtmlOfHtmlFormat(*html));
  return forms;
}

std::vector<std::pair<CLIPFORMAT, std::string>> FormatsOfMimeForms(
    const std::vector<std::pair<std::string, std::string>>& forms) {
  std::vector<std::pair<CLIPFORMAT, std::string>> formats;
  // Own types are taken first, so their bytes arrive unchanged and block the converted versions
  // below. A name that gets number 0 is skipped.
  for (const auto& [mime, bytes] : forms)
    if (std::optional<std::string> name = FormatNameOfOwnMimeType(mime))
      if (const CLIPFORMAT format = FormatOfName(*name)) formats.emplace_back(format, bytes);
  // Looks at the list as it stands at each call, so formats added further down count as present
  // too.
  auto missing = [&](CLIPFORMAT format) { return Find(formats, format) == nullptr; };
  const CLIPFORMAT urlFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kUrlFormatName));
  const CLIPFORMAT htmlFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kHtmlFormatName));
  const std::string* list = FindMime(forms, kMimeUriList);
  // Declared out here because list may point to it after the block below has ended.
  std::string copiedList;
  if (!list) {
    // A file manager's copied files: the first line says copy or cut, the others are URLs.
    if (const std::string* copied = FindMime(forms, kMimeCopiedFiles)) {
      const size_t firstLine = copied->find('\n');
      if (firstLine != std::string::npos) copiedList = copied->substr(firstLine + 1);
      list = &copiedList;
    }
  }
  if (list) {
    std::vector<std::string> paths;
    std::string firstUrl;
    for (const std::string& uri : UrisOfUriList(*list)) {
      const std::string path = PathOfFileUrl(uri);
      if (!path.empty())
        paths.push_back(path);
      else if (firstUrl.empty() && uri.find(':') != std::string::npos)
        firstUrl = uri;
    }
    if (!paths.empty() && missing(CF_HDROP)) formats.emplace_back(CF_HDROP, DropFilesBytes(paths));
    // The NUL is appended as a one-character string because the literal "\0" would append nothing.
    if (!firstUrl.empty() && missing(urlFormat))
      formats.emplace_back(urlFormat, firstUrl + std::string(1, '\0'));
  }
  const std::string* text = FindMime(forms, kMimeText);
  if (text) {
    // Decoded once to UTF-8, from which both text formats are made; each is added only if it did
    // not arrive under its own type.
    const std::string utf8 = Utf8OfIncoming(*text);
    if (missing(CF_TEXT)) formats.emplace_back(CF_TEXT, utf8 + std::string(1, '\0'));
    if (missing(CF_UNICODETEXT)) formats.emplace_back(CF_UNICODETEXT, UnicodeTextBytes(utf8));
  }
  // The bare HTML gets its description header here, without a SourceURL because none is passed.
  if (const std::string* html = FindMime(forms, kMimeHtml); html && missing(htmlFormat))
    formats.emplace_back(htmlFormat, HtmlFormatOf(Utf8OfIncoming(*html)));
  return formats;
}
