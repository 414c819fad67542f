/*
 * Turns titles and addresses into names by plain text work, without looking at the disk. Cutting
 * goes by whole code points, while replacing touches only ASCII bytes, so UTF-8 text comes through
 * intact.
 */
#include "envelopes/Envelopes/ClippingNames.h"

#include "Common/PathText.h"
#include "platform/base/unicode.h"

namespace ClippingNames {

namespace {

bool IsControl(char c) {
  // Where char is signed, bytes of non-ASCII characters are negative and would pass for control
  // characters without the cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string ValidFolderName(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string name(text.substr(begin, end - begin));
  static constexpr std::string_view kReplaced = ".\\:!/?*\"<>|";
  // For example, " Pear/tart: v1.2 " becomes "Pear_tart_ v1_2".
  for (char& c : name)
    if (kReplaced.find(c) != std::string_view::npos || IsControl(c)) c = '_';
  return name;
}

std::string FitFolderName(std::string_view name) {
  constexpr size_t kMaxBytes = 200;
  size_t end = 0;
  for (size_t pos = 0; pos < name.size();) {
    NextCodePoint(name, &pos);
    // The end trails by one character: after 199 ASCII bytes, a two-byte character moves pos to
    // 201, and the cut stays at 199.
    if (pos > kMaxBytes) break;
    end = pos;
  }
  return std::string(name.substr(0, end));
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || IsControl(c)) return false;
  return true;
}

std::string SourceFileName(std::string_view url) {
  size_t cut = url.find('?');
  if (cut == std::string_view::npos) cut = url.find('&');
  std::string_view path = url.substr(0, cut);
  path = path.substr(0, path.find('#'));
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path = path.substr(slash + 1);
  // Decoding comes after the split, so "a%2Fb.png" stays one component and becomes "a_b.png"; the
  // dot names are tested last because "%2E%2E" shows itself only now.
  std::string name = PathText::UnescapeUrl(path);
  for (char& c : name)
    if (c == '/' || c == '\\' || IsControl(c)) c = '_';
  if (name == "." || name == "..") return {};
  return name;
}

std::string NumberedFolderName(std::string_view name, int n) {
  return std::string(name) + "-" + std::to_string(n);
}

std::string NumberedFileName(std::string_view name, int n) {
  // The last dot counts: "photo.tar.gz" with 1 gives "photo.tar-1.gz", and ".hidden" with 2 gives
  // ".hidden-2".
  const size_t dot = name.rfind('.');
  // A leading dot starts a name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return NumberedFolderName(name, n);
  return std::string(name.substr(0, dot)) + "-" + std::to_string(n) + std::string(name.substr(dot));
}

std::string ReferenceTo(std::string_view name) {
  // No ':' (a scheme), '/' (a folder), '?' or '#' (a query or a fragment) stays as it is.
  return PathText::PercentEncode(name, "-._~!$&'()*+,;=@");
}

std::string FirstCharacters(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) NextCodePoint(text, &pos);
  return std::string(text.substr(0, pos));
}

}  // namespace ClippingNames
