// ArkProfile: the contents of one ".category" file (docs/formats/category-profile.md): where a
// launch shows the file's primary category, what happens to items dropped on it, and the ordered
// list of the categories it is bound to, the primary one first. It reads and writes the file and
// its stream form, hands its categories to transfers and launches the primary category.
//
// Failures are reported (source ArkProfile) and never passed on: a file that could not be read
// is a profile with the defaults and no bound category. A profile belongs to the thread that
// made it; held through FacePtr.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/COM/Interface.h"
#include "Common/COM/RefCounted.h"
#include "platform/com/stream.h"
#include "store/interfaces/GuidCollections.h"

class DataImport;
namespace DataExport {
class DataSource;
}

class ArkProfile : public RefCounted {
 public:
  // Target flags: bit 0 shows the primary category in the browser program, clear the web browser.
  static constexpr DWORD kTargetBrowserProgram = 1;
  static constexpr DWORD kTargetWebBrowser = 2;
  // Drop flags: ask before adding dropped items; show the primary category after a drop.
  static constexpr DWORD kDropConfirm = 2;
  static constexpr DWORD kDropLaunch = 4;
  // Files of this size or more are not read.
  static constexpr size_t kReadLimit = 10240;

  // A fresh profile (Reset) bound to the category; dirty.
  explicit ArkProfile(const GUID& category);
  // The profile of the file: Reset, the path kept, then the file read. A file that cannot be
  // opened, is no regular file, is empty or holds kReadLimit bytes or more leaves the defaults.
  explicit ArkProfile(const std::string& filePath);
  ~ArkProfile() override;

  // Target flags 2, reserved 0, drop flags 0, no path, a new empty bindings list; clean and
  // loaded. Initialises the runtime on the calling thread when it is not yet.
  void Reset();
  // Reads the stored form from the stream's position: the header words (a header cut short keeps
  // the defaults of the words missing; the version is dropped), then the GUIDs appended to the
  // bindings. Nothing changes when the stream holds nothing after its position.
  void Load(IStream* stream);
  // Writes the stored form at the stream's position; false (reported) when it could not.
  bool Store(IStream* stream);
  // Writes the stored form to the file at `filePath` as a whole (a temporary file renamed over
  // it, so a failed write leaves the old file); a link is followed to the file it names. False
  // (reported) when it could not be written.
  bool SaveTo(const std::string& filePath);
  // SaveTo the profile's own path; false without one.
  bool Save();

  // The bindings list itself, one more reference (empty when there is none).
  Interface<IGuidList> GetBindings();
  // Hands the bindings to the import, which adds every imported entry to each listed category;
  // the bound categories that could not take every entry are appended to notFiled when given
  // (DataImport::AddImportedToCategories). The import's answer; S_FALSE without bindings.
  HRESULT AddBindingsToImport(DataImport& import, std::vector<GUID>* notFiled = nullptr);
  // Adds the objects of every bound category that exists to the source's entries; an exception
  // ends the walk silently.
  void AddContentToSource(DataExport::DataSource& source);
  // Adds the bound categories to the source as category entries.
  void AddBindingIdsToSource(DataExport::DataSource& source);
  // Adds the profile's file to the source's files.
  void AddPathToSource(DataExport::DataSource& source);

  // Shows the primary category (the first binding, whatever it is): with useStoredTarget after
  // bit 0 of the target flags, else in the browser program when inBrowserProgram, otherwise in
  // the web browser. Reports "not bound to any categories." when there is no bindings list and
  // stops silently when it is empty; failures are reported.
  void LaunchPrimaryCategory(bool useStoredTarget, bool inBrowserProgram);

  DWORD targetFlags = kTargetWebBrowser;
  DWORD reserved = 0;
  DWORD dropFlags = 0;
  Interface<IGuidList> bindings;
  std::string path;
  bool loaded = true;
  bool dirty = false;

 private:
  void ReadFile();
};
