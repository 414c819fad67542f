/*
 * Brings URLs into one spelling so that two of them can be compared as text, and adds small path,
 * file and GUID helpers. CanonicalUrl copies its input from left to right in up to two stages, the
 * scheme with its host and then the rest, and SameUrl compares two such results.
 */
#include "browser/TreePane/BrowserUtilities.h"

#include <strings.h>

#include <cctype>

#include "Common/PathText.h"
#include "platform/base/files.h"

std::string StripLastPathComponent(std::string_view text) {
  // "/a/b.htm" gives "/a", and "/b.htm" gives the empty text.
  const size_t last = text.find_last_of("\\/");
  return std::string(last == std::string_view::npos ? text : text.substr(0, last));
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Characters whose escape means nothing: they stand for themselves in every URL.
bool DecodesSafely(char c) {
  // Other escapes stay as written: %2F decoded to a slash would change how the path divides.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
         c == '~' || c == '{' || c == '}';
}

}  // namespace

std::string CanonicalUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  const std::string scheme = PathText::SchemeOf(url);
  size_t at = 0;
  if (!scheme.empty()) {
    out = scheme + ":";
    at = scheme.size() + 1;
    // The host of a URL with an authority is read without regard to case.
    if (url.substr(at, 2) == "//") {
      const size_t end = url.find_first_of("/?#", at + 2);
      const size_t stop = end == std::string_view::npos ? url.size() : end;
      for (; at < stop; ++at)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(url[at])));
      // An empty path is the root path: "tamsel://navigate?x" is "tamsel://navigate/?x".
      if (at == url.size() || url[at] != '/') out += '/';
    }
  }
  for (; at < url.size(); ++at) {
    const char c = url[at];
    // Both digits must lie inside the text, so a cut-off "%4" at the end is copied as it is.
    if (c == '%' && at + 2 < url.size()) {
      const int high = HexValue(url[at + 1]);
      const int low = HexValue(url[at + 2]);
      if (high >= 0 && low >= 0 && DecodesSafely(static_cast<char>(high * 16 + low))) {
        out += static_cast<char>(high * 16 + low);
        // With the loop's own step this passes the percent sign and both digits.
        at += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool SameUrl(std::string_view a, std::string_view b) {
  const std::string x = CanonicalUrl(a);
  const std::string y = CanonicalUrl(b);
  return x.size() == y.size() && strncasecmp(x.c_str(), y.c_str(), x.size()) == 0;
}

bool FileExistsIn(const std::string& folder, const std::string& name) {
  return PathFileExists((folder + "/" + name).c_str());
}

HRESULT GuidFromString(std::string_view text, GUID* id) {
  *id = GUID_NULL;
  return ParseGuid(text, *id) ? S_OK : E_INVALIDARG;
}
