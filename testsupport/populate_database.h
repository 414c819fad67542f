// Population of a new database for tests, through the administration's population driver
// (admin/shared/Population.h): each component library states its phases through
// PellinRegisterInfo and is called phase by phase through PellinRegister; a pass that leaves
// libraries is followed by another as long as the one before registered more. And the
// registry's answer to which library serves a class.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/shared/AdminExceptions.h"
#include "admin/shared/Population.h"
#include "platform/base/guid.h"
#include "platform/base/installed_components.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace tamsel::testing {

// A population window that records what it is shown. After a pass that left entries it tries
// again when one of them asked to be called again (at most eight passes), unless `retry` answers.
class RecordingPopulationWindow : public PopulationWindow {
 public:
  void StartProgress(int count) override { passes.push_back(count); }
  void ShowItem(const FileList& list, POSITION position, const std::string&) override {
    const std::string& path = list.GetAt(position).path;
    items.push_back(path);
    ++calls[path];
  }
  void StepProgress() override {}
  void SetOutputState(int state) override { states.push_back(state); }
  bool AskRetry(const FileList& remaining) override {
    std::vector<std::string> texts;
    for (POSITION p = remaining.GetHeadPosition(); p;) {
      const FileEntry& entry = remaining.GetNext(p);
      texts.push_back(remaining.EntryText(entry));
    }
    retryLists.push_back(texts);
    if (retry) return retry(remaining);
    bool askedAgain = false;
    for (POSITION p = remaining.GetHeadPosition(); p;)
      askedAgain |= static_cast<const PopulateEntry&>(remaining.GetNext(p)).lastResult > 0;
    return askedAgain && passes.size() < 8;
  }
  void ShowMessage(const std::string& text, UINT) override { messages.push_back(text); }
  void Note(const std::string& text) override { notes.push_back(text); }

  std::vector<int> passes;  // the count each pass started with
  std::vector<int> states;
  std::vector<std::string> items;  // the paths processed, in order
  std::map<std::string, int> calls;
  std::vector<std::vector<std::string>> retryLists;
  std::vector<std::string> messages;
  std::vector<std::string> notes;
  std::function<bool(const FileList&)> retry;
};

struct PopulationReport {
  bool ok = true;
  std::vector<std::string> log;      // what happened to libraries that did not register
  std::map<std::string, int> calls;  // how often each library's PellinRegister was called
};

// The installed component libraries of the installation's library folder, sorted.
inline std::vector<std::string> InstalledLibraries() {
  std::vector<std::string> libraries;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(InstalledLibraryFolder(), error))
    if (entry.path().extension() == ".so" && IsInstalledComponent(entry.path().string()))
      libraries.push_back(entry.path().string());
  std::sort(libraries.begin(), libraries.end());
  return libraries;
}

// Registers the libraries in the database the record names.
inline PopulationReport PopulateDatabase(const std::vector<std::string>& libraries) {
  RecordingPopulationWindow window;
  PopulateList list;
  PopulationReport report;
  try {
    for (const std::string& library : libraries) list.AddFile(library);
    RegisterComponents(list, window);
  } catch (const CException&) {
    report.ok = false;
  }
  report.log = window.notes;
  report.calls = window.calls;
  return report;
}

// The library that serves the class, from HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32; empty
// when the class is not registered.
inline std::string RegisteredLibrary(REFCLSID clsid) {
  return ReadText(ClassKey(clsid) + "\\InprocServer32", nullptr).value_or("");
}

}  // namespace tamsel::testing
