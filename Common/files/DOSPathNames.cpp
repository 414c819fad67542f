// The text operations of DOSPathString: names, relative and canonical forms, and the component
// operations on registry key paths.
#include <algorithm>
#include <vector>

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "platform/base/files.h"

namespace {

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise be
// negative, compare below 0x20 and be replaced.
bool IsInvalidInName(char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return static_cast<unsigned char>(c) < 0x20;
  }
}

// Empty pieces are skipped, so "/a//b/" and "a/b" both give "a", "b". Whether the path was
// absolute is lost here; callers test the first character themselves.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The components with "." and ".." resolved; ".." above the root of an absolute path is dropped.
std::vector<std::string> Resolved(const std::string& path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> out;
  for (std::string& part : Components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // Only a real name is cancelled by "..", not a ".." kept earlier: "a/../../b" becomes
      // "../b", and "../../a" keeps both.
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
        continue;
      }
      if (absolute) continue;
    }
    out.push_back(std::move(part));
  }
  return out;
}

std::string Joined(const std::vector<std::string>& parts, size_t from, bool absolute) {
  std::string text = absolute ? "/" : "";
  for (size_t i = from; i < parts.size(); ++i) {
    if (i > from) text += '/';
    text += parts[i];
  }
  return text;
}

}  // namespace

DOSPathString& DOSPathString::ValidizeAsName(char saniChar) {
  REPORT_TRACE("DOSPathString(\"%s\")::ValidizeAsName:  saniChar=='%c'", path_.c_str(), saniChar);
  for (char& c : path_)
    if (IsInvalidInName(c)) c = saniChar;
  REPORT_TRACE("DOSPathString(\"%s\")::ValidizeAsName:  finished sanitizing.", path_.c_str());
  return *this;
}

DOSPathString DOSPathString::RelativePathTo(const DOSPathString& target) const {
  // Components drops the leading "/", so without this check "a/b" and "/a/b" would compare as the
  // same place.
  if (path_.empty() || path_[0] != '/' || target.path_.empty() || target.path_[0] != '/')
    throw NoRelativePathError();
  std::vector<std::string> from = Resolved(path_);
  if (!IsDirectory(path_) && !from.empty()) from.pop_back();  // a file: from its folder
  const std::vector<std::string> to = Resolved(target.path_);
  // From the folder "/a/b/c" to "/a/x/y" one component is common; the two left over in the source
  // give "../..", and the rest of the target makes it "../../x/y".
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string relative;
  for (size_t i = common; i < from.size(); ++i) relative += relative.empty() ? ".." : "/..";
  const std::string rest = Joined(to, common, false);
  if (relative.empty()) return DOSPathString(rest.empty() ? "." : "./" + rest);
  return DOSPathString(rest.empty() ? relative : relative + "/" + rest);
}

DOSPathString DOSPathString::Canonical() const {
  const bool absolute = !path_.empty() && path_[0] == '/';
  const std::vector<std::string> parts = Resolved(path_);
  // A relative path that cancels out, such as "a/..", becomes "." rather than empty; an absolute
  // one still yields "/" through Joined.
  if (!absolute && parts.empty()) return DOSPathString(path_.empty() ? "" : ".");
  return DOSPathString(Joined(parts, 0, absolute));
}

DOSPathString DOSPathString::Left(int count) const {
  // A negative count has to stop here, since the cast below would turn it into a huge length and
  // return the whole text.
  if (count <= 0) return DOSPathString();
  return DOSPathString(path_.substr(0, static_cast<size_t>(count)));
}

int DOSPathString::DriveColonIndex(const std::string& path) {
  const size_t colon = path.find(':');
  if (colon == std::string::npos || colon == 0) return -1;
  const size_t backslash = path.find('\\');
  return backslash != std::string::npos && backslash < colon ? -1 : static_cast<int>(colon);
}

int DOSPathString::DirectoryLength(const std::string& path) {
  const size_t last = path.find_last_of("\\:");
  return last == std::string::npos ? 0 : static_cast<int>(last + 1);
}

bool DOSPathString::MatchesAt(const std::string& text, int index) const {
  return index >= 0 && static_cast<size_t>(index) <= path_.size() &&
         path_.compare(static_cast<size_t>(index), text.size(), text) == 0;
}

bool DOSPathString::IsRooted() const {
  if (path_.empty()) return false;
  // Without a prefix DriveColonIndex gives -1, so the test starts at 0; otherwise it starts just
  // after the ':'.
  const size_t start = static_cast<size_t>(DriveColonIndex(path_) + 1);
  return start < path_.size() && path_[start] == '\\';
}

// Start at 0 and call until position is -1: "a\b" gives "a" with position 2, then "b" with -1.
// After a trailing '\' position equals the size, which is still in range and gives one last empty
// component.
std::string DOSPathString::NextComponent(int& position) const {
  if (position < 0 || static_cast<size_t>(position) > path_.size()) {
    position = -1;
    return {};
  }
  const size_t start = static_cast<size_t>(position);
  const size_t end = path_.find('\\', start);
  if (end == std::string::npos) {
    position = -1;
    return path_.substr(start);
  }
  position = static_cast<int>(end + 1);
  return path_.substr(start, end - start);
}

// In "R:ab\cd\" position 8 passes over the last '\' and walks back to 5, the start of "cd"; from 5
// it reaches 2, where the root prefix stops it.
int DOSPathString::PreviousComponentStart(int position) const {
  size_t end = static_cast<size_t>(std::max(0, std::min(position, static_cast<int>(path_.size()))));
  if (end > 0 && path_[end - 1] == '\\') --end;
  const size_t root = static_cast<size_t>(DriveColonIndex(path_) + 1);
  while (end > root && path_[end - 1] != '\\') --end;
  return static_cast<int>(end);
}

void DOSPathString::RemoveLastComponent() {
  const size_t last = path_.rfind('\\');
  const int colon = DriveColonIndex(path_);
  if (last == std::string::npos || (colon >= 0 && last < static_cast<size_t>(colon))) {
    path_.clear();
    return;
  }
  // The separator goes too: "R:ab\cd" becomes "R:ab".
  path_.resize(last);
}
