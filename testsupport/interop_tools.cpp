/*
 * Runs outside tools through the shell and reports their exit status and output. The olefile
 * listing comes from a Python script held here as text, written out on each call, which prints the
 * elements and dumps the streams. The script and OlefileStreamFile must flatten stream paths
 * alike, or a dumped stream is not found.
 */
#include "testsupport/interop_tools.h"

#include <stdio.h>
#include <sys/wait.h>

#include <utility>

#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace tamsel::testing {
namespace {

constexpr char kOlefileLister[] = R"(
import os, sys, olefile
path, out = sys.argv[1], sys.argv[2]
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
lines = ["root %s" % ole.root.clsid]
for entry in ole.listdir(streams=True, storages=True):
    name = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STREAM:
        data = ole.openstream(entry).read()
        with open(os.path.join(out, name.replace("/", "__")), "wb") as f:
            f.write(data)
        lines.append("stream %s %d" % (name, len(data)))
    else:
        lines.append("storage %s %s" % (name, ole.getclsid(entry)))
print("\n".join(sorted(lines)))
)";

}  // namespace

bool RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[65536];
  // Reads to the end before pclose, so a command with much output cannot block on a full pipe.
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int status = pclose(pipe);
  // Set even when the command fails, so the caller can show its error text.
  if (out) *out = std::move(text);
  // A command the shell cannot find exits with 127, and one ended by a signal has no exit status;
  // both give false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveOlefile() { return RunCommand("/usr/bin/python3 -c 'import olefile' 2>/dev/null"); }
bool HaveGsf() { return RunCommand("command -v gsf >/dev/null 2>&1"); }

std::string Quote(const std::string& path) { return "'" + path + "'"; }

bool ListWithOlefile(const std::string& path, const std::string& scriptPath,
                     const std::string& outFolder, std::string* listing) {
  listing->clear();
  if (!WriteFileAtomically(scriptPath, kOlefileLister)) return false;
  RemoveTree(outFolder);
  if (!CreateDirectories(outFolder)) return false;
  return RunCommand("/usr/bin/python3 " + Quote(scriptPath) + " " + Quote(path) + " " +
                        Quote(outFolder) + " 2>&1",
                    listing);
}

std::string OlefileStreamFile(const std::string& outFolder, const std::string& streamPath) {
  std::string file = streamPath;
  // "A/B/C" becomes "A__B__C"; the replacement holds no slash, so the loop ends.
  for (size_t at; (at = file.find('/')) != std::string::npos;) file.replace(at, 1, "__");
  return outFolder + "/" + file;
}

}  // namespace tamsel::testing
