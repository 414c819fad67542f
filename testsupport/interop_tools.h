// Independent readers and writers of compound files for interop tests: python3-olefile and the
// gsf tool of libgsf-bin, run as shell commands. A test skips when its tool is missing.
#pragma once

#include <string>

namespace tamsel::testing {

// Runs a shell command; its standard output goes to *out. True when it exits with 0.
bool RunCommand(const std::string& command, std::string* out = nullptr);

bool HaveOlefile();
bool HaveGsf();

// The path quoted for the shell (paths of tests hold no quote).
std::string Quote(const std::string& path);

// Lists a compound file with olefile: every element, sorted, one a line ("root <class id>",
// "stream <path> <size>", "storage <path> <class id>"), into *listing (error output included).
// Each stream's bytes go to a file of outFolder (emptied first) named by OlefileStreamFile; the
// script is written to scriptPath. Reading is strict: any defect olefile notices in the
// structure fails. True when olefile read the file.
bool ListWithOlefile(const std::string& path, const std::string& scriptPath,
                     const std::string& outFolder, std::string* listing);

// The file of outFolder that ListWithOlefile wrote a stream's bytes to ('/' in its path as "__").
std::string OlefileStreamFile(const std::string& outFolder, const std::string& streamPath);

}  // namespace tamsel::testing
