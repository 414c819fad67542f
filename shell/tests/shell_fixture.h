// The fixture of the file-manager extensions' tests: the real server with the stock user tree and
// its category cache (the picker's server fixture), every component library of the build
// registered (ShellVerb and ArkDossier among them), ".category" files written byte for byte, the
// host programs run as a file manager's actions run them, and what the database then holds.
#pragma once

#include <string>
#include <vector>

#include "client/DataHandling/DataImport.h"
#include "picker/tests/picker_server_fixture.h"
#include "platform/base/files.h"
#include "testsupport/child_process.h"

namespace shelltest {

using tamsel::testing::ChildProcess;
using tamsel::testing::RunPending;
using tamsel::testing::RunUntil;

// What a program wrote and how it ended.
struct ProgramRun {
  std::string output;  // standard output (standard error goes to the test's)
  int exitCode = -1;
};

class ShellExtensionTest : public pickertest::PickerServerTest {
 protected:
  // A ".category" file in the home: the header words, then the bound categories.
  std::string CategoryFile(const std::string& name, DWORD targetFlags, DWORD dropFlags,
                           const std::vector<GUID>& bound) {
    std::string bytes;
    auto word = [&](DWORD value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    word(1);
    word(targetFlags);
    word(0);
    word(dropFlags);
    word(static_cast<DWORD>(bound.size()));
    for (const GUID& id : bound) bytes.append(reinterpret_cast<const char*>(&id), 16);
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, bytes, 0644));
    return path;
  }
  // A file with the text, in the home (folders made as needed).
  std::string TextFile(const std::string& name, const std::string& text) {
    const std::string path = home() + "/" + name;
    const size_t slash = path.rfind('/');
    CreateDirectories(path.substr(0, slash));
    EXPECT_TRUE(WriteFileAtomically(path, text, 0644));
    return path;
  }

  // Runs the program with the arguments until it ends. While it runs, this thread serves calls
  // and events (the program may call back into objects of this process).
  static ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                        int timeoutMs = 60000) {
    ChildProcess child(program, args);
    ProgramRun run;
    if (!child.Started()) return run;
    std::optional<int> status;
    RunUntil([&] { return (status = child.WaitExitCode(0)).has_value(); }, timeoutMs);
    while (std::optional<std::string> line = child.ReadLine(100)) run.output += *line + "\n";
    run.exitCode = status.value_or(-2);
    return run;
  }
  static ProgramRun Host(const std::vector<std::string>& args, int timeoutMs = 60000) {
    return Run(tamsel::testing::Canonical(SHELLHOST_PATH), args, timeoutMs);
  }
  static ProgramRun Launch(const std::vector<std::string>& args) {
    return Run(tamsel::testing::Canonical(LAUNCH_PATH), args);
  }

  // The object that stands for the file, in the category's objects.
  bool HoldsFile(const GUID& category, const std::string& path) {
    DataImport lookup;
    const GUID object = lookup.FindObjectByPath(path);
    return object != GUID_NULL && Holds(category, object);
  }
  // How many objects the category holds.
  size_t ObjectCount(const GUID& category) {
    Interface<ICategory> holder = Category(category);
    Face<IObjectEnum> objects;
    size_t count = 0;
    GUID id{};
    if (holder.IsEmpty() || FAILED(holder->ListDecreed(&objects.p)) || !objects.p) return 0;
    while (objects->HasMore() == S_OK && objects->GetNext(&id) == S_OK) ++count;
    return count;
  }
};

}  // namespace shelltest
