/*
 * Classifies paths and URLs by their text, converts between the two, and formats times. The kind
 * tests rest on GetExtension, and the URL functions on SchemeOf, which decides what counts as a
 * URL. ToUrl escapes what FromUrl would misread, and LinkableUrl runs file URLs through both to
 * give them one form. FromUrl, LinkableUrl and FormatTime answer failure with an empty string.
 */
#include "Common/PathText.h"

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "platform/base/unicode.h"

namespace PathText {
namespace {

// The kinds are written without a dot; a path without an extension gives an empty string, which
// matches none of them.
bool ExtensionIsOneOf(std::string_view path, std::initializer_list<std::string_view> kinds) {
  const std::string extension = GetExtension(path);
  for (std::string_view kind : kinds)
    if (EqualsNoCase(extension, kind)) return true;
  return false;
}

// The position of the extension's dot in the file-name part; npos when there is none.
size_t ExtensionDot(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string_view::npos;
  return dot;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte that "%XX" at text[at] encodes; -1 when there are no two hex digits.
int EncodedByteAt(std::string_view text, size_t at) {
  // Both digits must lie inside the text: "%4" has size 2, so at 0 the test 2 >= 2 gives -1.
  if (at + 2 >= text.size()) return -1;
  const int hi = HexValue(text[at + 1]);
  const int lo = HexValue(text[at + 2]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::string TrimStart(std::string_view text, std::string_view chars) {
  const size_t first = text.find_first_not_of(chars);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimEnd(std::string_view text, std::string_view chars) {
  const size_t last = text.find_last_not_of(chars);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

}  // namespace

bool IsLinkFile(std::string_view path) { return ExtensionIsOneOf(path, {"lnk", "desktop"}); }
bool IsUrlFile(std::string_view path) { return ExtensionIsOneOf(path, {"url"}); }
bool IsHtmlFile(std::string_view path) { return ExtensionIsOneOf(path, {"htm", "html"}); }
bool IsXmlFile(std::string_view path) {
  return ExtensionIsOneOf(path, {"xml", "xsl", "cfx", "xslt", "svg"});
}
bool IsTextFile(std::string_view path) { return ExtensionIsOneOf(path, {"txt"}); }
bool IsImageFile(std::string_view path) {
  return ExtensionIsOneOf(path, {"jpg", "jpeg", "gif", "png"});
}

std::string GetExtension(std::string_view path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string StripPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string RemoveExtension(std::string_view path) {
  // Without a dot the position is npos, and substr then keeps the whole path.
  return std::string(path.substr(0, ExtensionDot(path)));
}

std::string UniversalPath(std::string_view path) {
  if (path.empty()) return {};
  std::string full;
  if (path.front() != '/') {
    std::error_code error;
    full = std::filesystem::current_path(error).string();
    // Without a current folder the path is kept relative.
    if (!error) full += '/';
  }
  // A slash is dropped when the result already ends in one, so "/a//b/" becomes "/a/b/" and the
  // next step removes the last slash; "/" alone stays. The parts "." and ".." are not resolved.
  for (char c : path)
    if (c != '/' || full.empty() || full.back() != '/') full += c;
  if (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

std::string SchemeOf(std::string_view text) {
  const size_t colon = text.find(':');
  // A scheme needs at least two characters, so "C:" at the start of a path is not taken for one.
  if (colon == std::string_view::npos || colon < 2) return {};
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && (i == 0 || !other)) return {};
  }
  return ToLowerAscii(text.substr(0, colon));
}

bool IsUrl(std::string_view text) { return !SchemeOf(text).empty(); }

std::string LinkableUrl(std::string_view url) {
  const std::string scheme = SchemeOf(url);
  if (scheme == "file") return ToUrl(FromUrl(url));
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto" ||
      scheme == "tamsel")
    return std::string(url);
  return {};
}

bool IsLinkableUrl(std::string_view url) { return !LinkableUrl(url).empty(); }

std::string PercentEncode(std::string_view text, std::string_view kept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char c : text) {
    // As a signed char, a byte above 0x7F would give a negative index into kHex. Each byte is
    // encoded by itself, so C3 A9 becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       kept.find(c) != std::string_view::npos;
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::string ToUrl(std::string_view path) {
  if (path.empty() || IsUrl(path)) return std::string(path);
  return "file://" + PercentEncode(path, "-._~/!$&'()*+,;=:@");
}

std::string FromUrl(std::string_view url) {
  if (SchemeOf(url) != "file") return {};
  std::string_view rest = url.substr(url.find(':') + 1);
  if (rest.substr(0, 2) == "//") {
    const size_t slash = rest.find('/', 2);
    if (slash == std::string_view::npos) return {};
    const std::string_view host = rest.substr(2, slash - 2);
    if (!host.empty() && !EqualsNoCase(host, "localhost")) return {};
    rest = rest.substr(slash);
  }
  // Cut before decoding, so that an encoded "%3F" stays in the path as a "?".
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    const int byte = EncodedByteAt(rest, i);
    // A malformed escape (-1) and "%00" (0) both reject the whole URL, since a path cannot hold a
    // null byte.
    if (byte <= 0) return {};
    path += static_cast<char>(byte);
    i += 2;
  }
  if (path.empty() || path.front() != '/') return {};
  return path;
}

std::string UnescapeUrl(std::string_view url) {
  std::string text;
  for (size_t i = 0; i < url.size(); ++i) {
    const int byte = url[i] == '%' ? EncodedByteAt(url, i) : -1;
    // Unlike FromUrl, this keeps a malformed escape or "%00" as written: "a%20b%zz" becomes "a
    // b%zz". Decoded text is not decoded again, so "%2541" gives "%41".
    if (byte <= 0) {
      text += url[i];
    } else {
      text += static_cast<char>(byte);
      i += 2;
    }
  }
  return text;
}

std::string StripQuery(std::string_view text) {
  return std::string(text.substr(0, text.find('?')));
}

std::string StripScheme(std::string_view text) {
  // The first colon counts even where SchemeOf finds no scheme.
  const size_t colon = text.find(':');
  return std::string(colon == std::string_view::npos ? text : text.substr(colon + 1));
}

std::string CleanFileName(std::string_view text) {
  // Only the ends are trimmed; separators inside the text stay.
  return TrimEnd(TrimStart(text, "\\/:"), "\\/:?#");
}

std::string TitleToFileName(std::string_view text) {
  const std::string clean = CleanFileName(StripQuery(StripScheme(text)));
  return clean.substr(0, clean.find('/'));
}

std::string FormatTime(int64_t time, const char* format) {
  if (!format) return {};
  const auto seconds = static_cast<time_t>(time);
  // Where time_t is narrower than 64 bits, a time that does not survive the conversion is refused.
  if (static_cast<int64_t>(seconds) != time) return {};
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  char text[128];
  // strftime returns 0 when the result does not fit in the buffer, which gives an empty string.
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace PathText
