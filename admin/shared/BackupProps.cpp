/*
 * Writes and reads the description that a backup folder carries of its database. Both file forms
 * end up in one XMLPropList under the same element names, so a caller looks values up with
 * PropValue and need not know which file was there. The four-line form has no line for the
 * directory, so after reading it database-directory is absent and PropValue gives an empty string.
 */
#include "admin/shared/BackupProps.h"

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "Common/files/DiskFile.h"
#include "platform/base/files.h"

namespace {

// The lines of the file, each without its line end ("\n" or "\r\n").
std::vector<std::string> ReadLines(TextSource& file) {
  std::string text;
  char chunk[4096];
  while (size_t n = file.Read(chunk, sizeof chunk)) text.append(chunk, n);
  std::vector<std::string> lines;
  size_t start = 0;
  // A last line without a line end still counts, and a final line end adds no empty line: "a\nb"
  // and "a\nb\n" both give two lines.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void ReadRegistryPart(TextSource& file, XMLPropList& props) {
  const std::vector<std::string> lines = ReadLines(file);
  // The values go by position, so an empty description still needs its own line; lines after the
  // fourth are ignored.
  if (lines.size() < 4 || lines[0] != "Version 1") throw ParseError();
  props.Add("props-version", kBackupPropsVersion);
  props.Add("database-name", lines[1]);
  props.Add("database-description", lines[2]);
  props.Add("database-ID", lines[3]);
}

}  // namespace

std::string BackupPropsText(const std::string& name, const std::string& description, const GUID& id,
                            const std::string& directory) {
  XMLPropList props(kBackupPropsRoot);
  props.Add("props-version", kBackupPropsVersion);
  props.Add("database-name", name);
  props.Add("database-description", description);
  props.Add("database-ID", guid(id).AsString());
  props.Add("database-directory", directory);
  return props.Write(kBackupPropsSystemId);
}

void ReadBackupProps(const std::string& folder, XMLPropList& props) {
  // Cleared before anything can throw, so that a failed read does not leave an earlier folder's
  // values in the list.
  props.Clear();
  const std::string registryPart = folder + "/" + kRegistryPartFile;
  const bool older = PathFileExists(registryPart.c_str());
  const std::string path = older ? registryPart : folder + "/" + kBackupPropsFile;
  DiskFile file(path);
  // Read only as far as it was when opened: a description that grows meanwhile stays bounded.
  if (file.Remaining() > kMaxBackupDescriptionBytes) {
    REPORT_FAILURE("The backup description \"%s\" is larger than any description (%llu bytes).",
                   path.c_str(), static_cast<unsigned long long>(file.Remaining()));
    throw ParseError();
  }
  if (older)
    ReadRegistryPart(file, props);
  else
    props.Read(file);
}

std::string PropValue(const XMLPropList& props, const char* name) {
  const std::vector<const XMLPropList::Entry*> entries = props.Entries(name);
  return entries.empty() ? std::string() : entries.front()->Value();
}
