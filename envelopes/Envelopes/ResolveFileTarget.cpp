/*
 * Picks the file to show for a path by testing what exists on disk, falling back from the path to
 * its folder and then to an index file there.
 */
#include "envelopes/Envelopes/ResolveFileTarget.h"

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "platform/base/files.h"

namespace {
bool Exists(const std::string& path) { return !path.empty() && PathFileExists(path.c_str()); }
}  // namespace

std::string ResolveFileTarget(const std::string& path) {
  std::string result = path;
  std::string name;
  std::string folder = path;
  if (!Exists(folder)) {
    name = PathText::StripPath(path);
    const size_t slash = path.rfind('/');
    // A missing "/docs/x.htm" gives the folder "/docs" and the name "x.htm". Without a slash the
    // folder stays the missing path itself, and the result ends up empty.
    folder = slash == std::string::npos ? path : path.substr(0, slash);
  }
  if (Exists(folder)) {
    const DOSPathString dir(folder);
    // An empty name means that the path itself exists. If it is a file, no index file can lie
    // below it, and the result stays the path.
    if (name.empty() || !Exists(dir.Combined(name).Text())) {
      for (const char* index : {"index.htm", "index.html"}) {
        const std::string candidate = dir.Combined(index).Text();
        if (Exists(candidate)) {
          result = candidate;
          break;
        }
      }
    }
  } else {
    result.clear();
  }
  if (result.empty())
    REPORT_FAILURE("WebEnvelope::ResolveFileTarget: couldn't resolve \"%s\".", path.c_str());
  return result;
}
