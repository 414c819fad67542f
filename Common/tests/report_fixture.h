// A test fixture that configures the reporting facility of this test process: the per-user
// DebugReports settings in the test's own registry, a log file in the test's home, and a message
// box hook that records instead of showing.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/DebugReports.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/registry/registry.h"
#include "testsupport/tamsel_home.h"

namespace commontest {

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type;
};

class ReportTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    Boxes().clear();
    OnBox() = nullptr;
    previousHook_ = SetMessageBoxHook(&RecordBox);
    logPath_ = home() + "/reports.log";
  }
  void TearDown() override {
    SetMessageBoxHook(previousHook_);
    // Later tests of this process start from a module without settings.
    DebugReports::RereadSettingsForTesting();
  }

  // Writes the settings (a missing mask is left out of the key) and makes the facility read them.
  void Configure(std::optional<DWORD> typesToMessage, std::optional<DWORD> typesToLog,
                 bool withLogFile = true) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvale\\DebugReports", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (typesToMessage)
      RegSetValueEx(key, "TypesToMessage", 0, REG_DWORD,
                    reinterpret_cast<const BYTE*>(&*typesToMessage), 4);
    if (typesToLog)
      RegSetValueEx(key, "TypesToLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*typesToLog),
                    4);
    if (withLogFile)
      RegSetValueEx(key, "LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(logPath_.c_str()),
                    static_cast<DWORD>(logPath_.size() + 1));
    RegCloseKey(key);
    DebugReports::RereadSettingsForTesting();
  }

  const std::string& logPath() const { return logPath_; }
  std::string LogText() const { return ReadWholeFile(logPath_).value_or(""); }

  // The log's lines without their CR LF; a line without CR LF at the end is kept as it is.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = LogText();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos) return fields;
      start = tab + 1;
    }
  }

  static std::vector<ShownBox>& Boxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
  }
  // Runs inside the box, before it is recorded.
  static std::function<void(const ShownBox&)>& OnBox() {
    static std::function<void(const ShownBox&)> hook;
    return hook;
  }
  static std::mutex& BoxLock() {
    static std::mutex lock;
    return lock;
  }

 private:
  static int RecordBox(HWND, const char* text, const char* caption, UINT type) {
    ShownBox box{text ? text : "", caption ? caption : "", type};
    if (OnBox()) OnBox()(box);
    std::lock_guard<std::mutex> lock(BoxLock());
    Boxes().push_back(box);
    return IDOK;
  }

  MessageBoxHook previousHook_ = nullptr;
  std::string logPath_;
};

}  // namespace commontest
