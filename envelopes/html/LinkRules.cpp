/*
 * Decides whether an attribute may keep its name in a stored page. IsKeptAttribute decodes the
 * value and tests the name, then the value for a script URL, and at last the addresses of an
 * address attribute. Each address goes to IsKeptLink, which compares the scheme found by UrlScheme
 * with a short list and refuses the rest. Values holding several addresses are split first, and
 * one refused address refuses the whole attribute.
 */
#include "envelopes/html/LinkRules.h"

#include "Common/HtmlCharClasses.h"
#include "envelopes/html/AttributeText.h"
#include "platform/base/unicode.h"

namespace {

// An attribute not listed here is tested only for a script URL, not for its scheme. The
// list-valued ones (srcset, imagesrcset, ping, archive) must stand here too, since IsKeptAttribute
// looks in this table before it splits them.
constexpr std::string_view kAddressAttributes[] = {
    "href",       "src",        "action",   "formaction",  "data",     "poster",
    "background", "cite",       "longdesc", "usemap",      "codebase", "classid",
    "archive",    "code",       "icon",     "manifest",    "profile",  "lowsrc",
    "dynsrc",     "xlink:href", "srcset",   "imagesrcset", "ping"};

// Without the cast, bytes above 0x7F would be negative where char is signed, and would count as
// blanks.
bool IsUrlBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Calls keep on each address of a srcset list (an address, then descriptors up to a comma outside
// parentheses); false as soon as keep answers false.
template <class Keep>
bool EachSrcsetAddress(std::string_view list, Keep keep) {
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && (IsWhitespace(list[at]) || list[at] == ',')) ++at;
    if (at == list.size()) break;
    const size_t start = at;
    while (at < list.size() && !IsWhitespace(list[at])) ++at;
    std::string_view address = list.substr(start, at - start);
    // A comma at the end of an address means that it has no descriptors, so the next address
    // follows directly. A comma inside an address belongs to it.
    if (!address.empty() && address.back() == ',') {
      while (!address.empty() && address.back() == ',') address.remove_suffix(1);
    } else {
      // In "a.png 1x, b.png 2x" this skips " 1x" and stops at the comma, which the outer loop then
      // skips. A stray ")" never takes depth below zero.
      for (int depth = 0; at < list.size() && (depth > 0 || list[at] != ','); ++at) {
        if (list[at] == '(') ++depth;
        if (list[at] == ')' && depth > 0) --depth;
      }
    }
    if (!keep(address)) return false;
  }
  return true;
}

// Calls keep on each address of a list separated by whitespace or any of `more`.
template <class Keep>
bool EachListedAddress(std::string_view list, std::string_view more, Keep keep) {
  size_t at = 0;
  while (at < list.size()) {
    auto separates = [&](char c) { return IsWhitespace(c) || more.find(c) != more.npos; };
    while (at < list.size() && separates(list[at])) ++at;
    const size_t start = at;
    while (at < list.size() && !separates(list[at])) ++at;
    // Separators at the end of the list leave an empty piece, which is not an address.
    if (at > start && !keep(list.substr(start, at - start))) return false;
  }
  return true;
}

}  // namespace

std::string UrlScheme(std::string_view decoded) {
  size_t begin = 0, end = decoded.size();
  while (begin < end && IsUrlBlank(decoded[begin])) ++begin;
  while (end > begin && IsUrlBlank(decoded[end - 1])) --end;
  std::string scheme;
  for (size_t i = begin; i < end; ++i) {
    const char c = decoded[i];
    // Dropped before the tests, so "java", a line break and "script:" still give "javascript".
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') return scheme;
    const bool fits = scheme.empty()
                          ? IsLetter(c)
                          : IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
    // Any other character before the colon means a relative address: "page?a:b" stops at "?" and
    // has no scheme.
    if (!fits) return std::string();
    scheme += LowerAscii(c);
  }
  return std::string();
}

bool IsKeptLink(std::string_view decoded, bool fileLinks) {
  const std::string scheme = UrlScheme(decoded);
  return scheme.empty() || scheme == "http" || scheme == "https" || scheme == "ftp" ||
         scheme == "mailto" || (fileLinks && scheme == "file");
}

bool IsAddressAttribute(std::string_view name) {
  for (std::string_view address : kAddressAttributes)
    if (EqualsNoCase(name, address)) return true;
  return false;
}

bool IsKeptAttribute(std::string_view name, std::string_view written, bool fileLinks) {
  const std::string lower = ToLowerAscii(name);
  // Any name beginning with "on" counts as a handler, whether or not a browser knows it.
  if (lower.compare(0, 2, "on") == 0) return false;
  const std::string value = DecodeAttributeValue(written);
  if (lower == "attributename") {
    // An animation that would set an address or a handler.
    const std::string aim = ToLowerAscii(TrimmedWhitespace(value));
    return aim != "href" && aim != "xlink:href" && aim.compare(0, 2, "on") != 0;
  }
  // Asked for every attribute, not only for those that hold addresses.
  if (IsScriptUrl(value)) return false;
  if (!IsAddressAttribute(lower)) return true;
  auto keep = [fileLinks](std::string_view address) { return IsKeptLink(address, fileLinks); };
  if (lower == "srcset" || lower == "imagesrcset") return EachSrcsetAddress(value, keep);
  if (lower == "ping") return EachListedAddress(value, "", keep);
  if (lower == "archive") return EachListedAddress(value, ",", keep);
  return keep(value);
}
