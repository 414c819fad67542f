/*
 * Reads environment variables, finds the home folder and expands %NAME% text.
 * ExpandEnvironmentStrings is a buffer form of ExpandEnvironmentText, which takes its values from
 * the other two functions. Inserted values are not scanned again, so a % inside a value stays as
 * it is.
 */
#include "platform/base/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/unicode.h"

std::optional<std::string> GetEnvironmentVariable(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ExpandEnvironmentText(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 1, close - open - 1));
    std::optional<std::string> value;
    // USERPROFILE matches in any case; other names go to getenv as written.
    if (EqualsNoCase(name, "USERPROFILE"))
      value = HomeFolder();
    else if (!name.empty())
      value = GetEnvironmentVariable(name.c_str());
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // Unknown: keep the first % and look for a variable starting at the second one.
      out.append(text.substr(open, close - open));
      // In "5% of %HOME%" the text "% of " is copied and the scan resumes at the % before HOME,
      // which then expands.
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

DWORD ExpandEnvironmentStrings(LPCSTR src, LPSTR dst, DWORD size) {
  if (!src) return 0;
  std::string expanded = ExpandEnvironmentText(src);
  DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  // A short buffer is left untouched: "abc" needs 4, so a size of 3 writes nothing and still
  // returns 4.
  if (dst && size >= needed) std::memcpy(dst, expanded.c_str(), needed);
  return needed;
}
