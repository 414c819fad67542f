/*
 * Checks a report's type against two masks, formats the message into a buffer of the call, then
 * shows a box, appends a log line, or both. Report and ReportToLogOnly meet in Dispatch;
 * ReportException adds the exception's text and goes through Report, except that memory exceptions
 * take a shorter path without message formatting. The masks are atomics filled during static
 * initialization, while the paths and the log file name are published strings that readers load
 * without a lock. The log file name is looked up when first needed and kept once found.
 */
#include "Common/DebugReports.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>

#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/base/module.h"
#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/registry/registry.h"

namespace {

constexpr char kSettingsKey[] = "Software\\Orvale\\DebugReports";
constexpr size_t kMessageSize = 1000;

// The log line, as it has always been written (with its "0" flag on the %s conversion).
const char kLogLineFormat[] = "%s\t%s\t%s:%s\t%s\t%s\t%ld\t%0.*s\r\n";

// Both masks are constant-initialized to 0, so a report made before ReadMasks has run is dropped.
std::atomic<DWORD> typesToMessage{0};
std::atomic<DWORD> typesToLog{0};

// A text that threads read without a lock while it is rarely replaced: readers load a pointer
// to an immutable string; a replaced string stays alive for the life of the module, so a reader
// never sees it freed (texts are set a handful of times per run).
class PublishedText {
 public:
  // Acquire pairs with the release store in Set: a reader that sees the pointer also sees the
  // finished string.
  const std::string* Peek() const { return current_.load(std::memory_order_acquire); }
  std::string Get() const {
    const std::string* s = Peek();
    return s ? *s : std::string();
  }
  bool IsEmpty() const {
    const std::string* s = Peek();
    return !s || s->empty();
  }
  void Set(std::string text) {
    // Published texts stay alive until the module unloads, so a reader never sees a freed one;
    // static objects (not heap ones) are destroyed when the library is unloaded.
    static std::mutex keeperLock;
    // A deque leaves its elements in place on push_back, so pointers published earlier stay valid;
    // a vector could move them.
    static std::deque<std::string> kept;
    std::lock_guard<std::mutex> lock(keeperLock);
    kept.push_back(std::move(text));
    current_.store(&kept.back(), std::memory_order_release);
  }
  // Drops only the pointer; the string stays in kept, so a pointer from an earlier Peek remains
  // usable.
  void Clear() { current_.store(nullptr, std::memory_order_release); }

 private:
  std::atomic<const std::string*> current_{nullptr};
};

PublishedText programPath;
PublishedText modulePath;
PublishedText logFileName;

const char* TextOf(const PublishedText& t) {
  // Loads the pointer once, so a Clear on another thread cannot come between the test and the use.
  const std::string* s = t.Peek();
  return s ? s->c_str() : "";
}

void RecordProgramPath() { programPath.Set(ModuleFileName(nullptr)); }

void ReadMasks() {
  typesToMessage.store(DebugReports::ReadTypesToMessage(), std::memory_order_relaxed);
  typesToLog.store(DebugReports::ReadTypesToLog(), std::memory_order_relaxed);
}

// The masks are read once, when the module is loaded.
[[maybe_unused]] const bool masksRead = (ReadMasks(), true);

// Cuts a message that vsnprintf had to shorten so that it does not end inside a UTF-8 sequence.
void TrimPartialSequence(char* text, size_t length) {
  size_t i = length;
  size_t continuation = 0;
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80 && continuation < 3) {
    --i;
    ++continuation;
  }
  if (i == 0) return;
  unsigned char lead = static_cast<unsigned char>(text[i - 1]);
  // The lead byte tells how many continuation bytes must follow. A cut after E2 82 expects 2 but
  // has 1, so the null replaces E2; a complete E2 82 AC has 2 of 2 and stays.
  size_t expected = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (expected > continuation) text[i - 1] = '\0';
}

void FormatMessage(char (&message)[kMessageSize], const char* format, va_list args) {
  // vsnprintf returns the length the whole text needs, without the null: 999 still fits, while
  // 1000 or more means it was cut to 999 bytes.
  int n = std::vsnprintf(message, kMessageSize, format ? format : "", args);
  if (n < 0) {
    message[0] = '\0';
  } else if (static_cast<size_t>(n) >= kMessageSize) {
    TrimPartialSequence(message, kMessageSize - 1);
  }
}

void WriteLogLine(const ReportSite* site, const char* message) {
  char stamp[100];
  char thread[12];
  DebugReports::StampTime(stamp);
  DebugReports::StampThread(thread);
  // The precision in the log format must be an int; the full length is given, so the message is
  // not shortened there.
  const int messageLength = static_cast<int>(std::strlen(message));
  auto format = [&](char* out, size_t size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    return std::snprintf(out, size, kLogLineFormat, stamp, site->category, TextOf(programPath),
                         TextOf(modulePath), thread, site->file ? site->file : "",
                         static_cast<long>(site->line), messageLength, message);
#pragma GCC diagnostic pop
  };
  char line[4096];
  int n = format(line, sizeof line);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof line) {
    DebugReports::AppendToLog(line);
    return;
  }
  // A line of 4096 bytes or more is formatted again into a string of the length the first call
  // returned; the + 1 counts the null that std::string keeps past its end.
  std::string longLine(static_cast<size_t>(n), '\0');
  format(longLine.data(), longLine.size() + 1);
  DebugReports::AppendToLog(longLine.c_str());
}

void Dispatch(ReportSite* site, bool mayShowBox, const char* format, va_list args) {
  if (!site) return;
  // A zero box mask for this call means that a type set only in TypesToMessage is dropped when no
  // box is allowed.
  const DWORD toMessage = mayShowBox ? typesToMessage.load(std::memory_order_relaxed) : 0;
  const DWORD toLog = typesToLog.load(std::memory_order_relaxed);
  // Types and masks are compared by bits. With type 8, box mask 1 and log mask 12, 8 & 13 is 8, so
  // the report goes on; 8 & 1 is 0, so no box appears, and 8 & 12 is 8, so it is logged.
  if ((site->type & (toMessage | toLog)) == 0) return;
  // Covers reports made before SetModulePaths has recorded the path.
  if (programPath.IsEmpty()) RecordProgramPath();

  char message[kMessageSize];
  FormatMessage(message, format, args);
  if (!site->category) site->category = "Untitled";

  if (site->type & toMessage) {
    char caption[kMessageSize];
    std::snprintf(caption, sizeof caption, "%s (\"%s\", line %ld)", site->category,
                  site->file ? site->file : "", static_cast<long>(site->line));
    MessageBox(nullptr, message, caption, MB_OK);
  }
  if (site->type & toLog) WriteLogLine(site, message);
}

// A relative LogFileName names a file in the per-user state folder.
std::string ResolveLogFileName(std::string name) {
  // An empty name stays empty, because KnownLogFileName takes that as having no log; joined to the
  // folder it would look like a name.
  if (name.empty() || name[0] == '/') return name;
  std::string folder = StateFolder();
  CreateDirectories(folder);
  return folder + "/" + name;
}

}  // namespace

namespace DebugReports {

void Report(ReportSite* site, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Dispatch(site, true, format, args);
  va_end(args);
}

void ReportToLogOnly(ReportSite* site, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Dispatch(site, false, format, args);
  va_end(args);
}

void ReportException(ReportSite* site, const CException& e) {
  if (dynamic_cast<const CMemoryException*>(&e)) {
    ReportMemoryException(site, e);
    return;
  }
  if (!site) return;
  // Dispatch tests the masks too, but testing here spares a dropped report from fetching the
  // exception's text.
  if ((site->type & (typesToMessage.load(std::memory_order_relaxed) |
                     typesToLog.load(std::memory_order_relaxed))) == 0)
    return;
  char text[kMessageSize];
  // The result of GetErrorMessage is ignored, so the buffer starts as a valid empty string in case
  // nothing is written.
  text[0] = '\0';
  e.GetErrorMessage(text, sizeof text);
  // The text goes in as an argument, not as the format, so percent signs in it stay literal.
  Report(site, "CException caught: %s.", text);
}

void ReportMemoryException(ReportSite* site, const CException& e) {
  if (!site) return;
  if (site->type & typesToMessage.load(std::memory_order_relaxed)) e.ReportError(MB_OK, 0);
  if (site->type & typesToLog.load(std::memory_order_relaxed)) {
    AppendToLog("Caught CMemoryException at:");
    char stamp[100];
    StampTime(stamp);
    AppendToLog(stamp);
  }
}

void SetModulePaths(HINSTANCE module) {
  // typesToLog lies in the module this copy is linked into, so its address leads to that module's
  // file.
  modulePath.Set(module ? ModuleFileName(module) : ModulePathOfAddress(&typesToLog));
  RecordProgramPath();
}

std::string ProgramPath() { return programPath.Get(); }
std::string ModulePath() { return modulePath.Get(); }

// A missing name is not remembered, so each call looks in the registry again until one is found.
const std::string* KnownLogFileName() {
  if (logFileName.IsEmpty()) {
    std::string name = ResolveLogFileName(ReadLogFileName());
    if (name.empty()) return nullptr;
    logFileName.Set(std::move(name));
  }
  return logFileName.Peek();
}

std::string LogFileName() {
  const std::string* name = KnownLogFileName();
  return name ? *name : std::string();
}

void AppendToLog(const char* text) {
  if (!text) return;
  if (const std::string* name = KnownLogFileName()) AppendToFile(*name, text);
}

DWORD ReadMask(const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = REG_NONE;
  LONG rc = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // The query rewrites size with the stored length, so data shorter than a DWORD gives 0, just as
  // a failed query does.
  return rc == ERROR_SUCCESS && size == sizeof value ? value : 0;
}

DWORD ReadTypesToMessage() { return ReadMask("TypesToMessage"); }
DWORD ReadTypesToLog() { return ReadMask("TypesToLog"); }

std::string ReadLogFileName() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::string name;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // Without a buffer the query yields only the type and the size, which the second call needs.
  if (RegQueryValueEx(key, "LogFileName", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // Read by the stored size: a value stored without its terminator is never read past.
    std::string buffer(size, '\0');
    if (RegQueryValueEx(key, "LogFileName", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                        &size) == ERROR_SUCCESS) {
      buffer.resize(std::min<size_t>(size, buffer.size()));
      // Stops at the first null: "a.log" stored with its terminator has size 6 and gives a name of
      // 5 characters.
      name.assign(buffer.c_str());
      // An overlong name is dropped whole, since a cut one would name a different file.
      if (name.size() > MAX_PATH) name.clear();
    }
  }
  RegCloseKey(key);
  return name;
}

void StampTime(char (&out)[100]) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // When the result does not fit, strftime returns 0 and leaves the buffer's contents unspecified.
  if (std::strftime(out, sizeof out, "%Y-%m-%d\t%X", &local) == 0) out[0] = '\0';
}

void StampThread(char (&out)[12]) {
  // "0x", eight digits and the null take 11 of the 12 bytes.
  std::snprintf(out, sizeof out, "0x%08lx", static_cast<unsigned long>(GetCurrentThreadId()));
}

void RereadSettingsForTesting() {
  ReadMasks();
  logFileName.Clear();
}

}  // namespace DebugReports
