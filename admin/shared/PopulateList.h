// PopulateList: the component libraries a population registers, one entry per library and phase.
// A library states its phases through its export PellinRegisterInfo (a mask: one bit per phase;
// bit 0 is ignored) and is called through PellinRegister once per phase, phases in rising order
// (0x4 before 0x10, 0x100 and 0x1000). PellinRegister answers 0 (done), more than 0 (call again
// later) or less than 0 (failure, an HRESULT). Each call loads the library, calls the export with
// no arguments and frees the library again; only libraries of the installed-components manifest
// are ever loaded.
#pragma once

#include <functional>
#include <string>

#include "admin/shared/FileList.h"

class PopulateEntry : public FileEntry {
 public:
  PopulateEntry(std::string path, DWORD phase) : FileEntry(std::move(path)), phase(phase) {}

  DWORD phase;          // one bit of the library's mask
  LONG lastResult = 0;  // PellinRegister's last answer for this entry
};

class PopulateList : public FileList {
 public:
  // Tells the user what cannot be loaded (a message box with no icon, or a line of the setup
  // program).
  using LoadFailureNotice = std::function<void(const std::string& text)>;
  explicit PopulateList(LoadFailureNotice notice = {}) : notice_(std::move(notice)) {}

  // Loads the installed component library, calls the export with no arguments, frees the
  // library and returns the export's answer. LibLoadError when the library is no installed
  // component or cannot be loaded; LibEntryError when it lacks the export. Lifetime reports
  // name each call and its answer.
  static LONG EntryPointCall(const std::string& path, const char* exportName);

  // "*.so".
  void AddPatterns() override;
  // A library that is no installed component is passed over (trace report). Otherwise its mask
  // is asked: a library without PellinRegisterInfo adds nothing; one that cannot be loaded is
  // told through the notice (string 6) and the LibLoadError goes on; mask 0 is reported as a
  // failed assertion. One entry per set bit from bit 1 up.
  void AddFile(const std::string& path) override;
  // Calls PellinRegister and keeps its answer: less than 0 throws LibRegError, more than 0
  // TryAgainException.
  void ProcessEntry(FileEntry& entry) override;
  // Orders the entries by phase (entries of one phase keep their order).
  void Begin() override;
  // The path, followed by " (returned 0x%08lx)" once PellinRegister has answered something
  // other than 0.
  std::string EntryText(const FileEntry& entry) const override;

 private:
  LoadFailureNotice notice_;
};
