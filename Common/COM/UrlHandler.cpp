#include "Common/COM/UrlHandler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "Common/ReportMacros.h"
#include "platform/shell/program_files.h"

extern char** environ;

namespace {

// Runs the program (found on PATH) with the arguments and gives what it wrote on its standard
// output; nothing when it cannot be started, fails, or takes longer than a few seconds.
std::optional<std::string> OutputOf(std::vector<std::string> words) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  bool ended = false;
  if (rc == 0) {
    constexpr int kLimitMs = 5000;
    for (int waited = 0; waited < kLimitMs && text.size() < 4096;) {
      pollfd ready{out[0], POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char chunk[256];
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0) {
        ended = n == 0;
        break;
      }
      text.append(chunk, static_cast<size_t>(n));
    }
  }
  close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  if (!ended) kill(pid, SIGKILL);
  if (waitpid(pid, &status, 0) != pid || !ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

// Whether the desktop names a program that opens URLs of the scheme.
bool HasRegisteredOpener(const std::string& scheme) {
  std::optional<std::string> opener =
      OutputOf({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme});
  return opener && opener->find_first_not_of(" \t\r\n") != std::string::npos;
}

bool MayOpen(const std::string& url) {
  const std::string scheme = PathText::SchemeOf(url);
  if (scheme.empty()) return false;
  if (scheme == "http" || scheme == "https" || scheme == "tamsel") return true;
  if (scheme == "file") {
    const std::string path = PathText::FromUrl(url);
    return !path.empty() && UrlHandler::IsDocumentPath(path);
  }
  return HasRegisteredOpener(scheme);
}

// Launched openers are not waited for; the finished ones are collected at the next launch.
std::mutex openersLock;
std::vector<pid_t> openers;

void CollectFinishedOpeners() {
  std::lock_guard<std::mutex> lock(openersLock);
  std::erase_if(openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void KeepOpener(pid_t pid) {
  std::lock_guard<std::mutex> lock(openersLock);
  openers.push_back(pid);
}

// Starts the program (xdg-open on PATH, or one named by its full path) on the URL, given as its
// one argument; its process id, 0 when it cannot be started. Left to the caller.
pid_t SpawnOpener(const std::string& url, std::string program = "xdg-open") {
  CollectFinishedOpeners();
  std::vector<char> argument(url.begin(), url.end());
  argument.push_back('\0');
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
  return pid;
}

bool StartOpener(const std::string& url, std::string program = "xdg-open") {
  const pid_t pid = SpawnOpener(url, std::move(program));
  if (pid) KeepOpener(pid);
  return pid != 0;
}

// The web host's program as the install record names it: an absolute path of an executable
// regular file, or empty.
std::string RecordedWebHost() {
  std::string program;
  try {
    program = RegistryKey::ReadPathValue(kWebHostRecordPath);
  } catch (...) {
    return {};
  }
  struct stat status {};
  if (program.empty() || program[0] != '/' || stat(program.c_str(), &status) != 0 ||
      !S_ISREG(status.st_mode) || access(program.c_str(), X_OK) != 0)
    return {};
  return program;
}

// What xdg-open's exit status says went wrong.
std::string OpenerFailure(int status) {
  if (!WIFEXITED(status)) return "the desktop's opener was stopped";
  switch (WEXITSTATUS(status)) {
    case 2:
      return "it does not exist";
    case 3:
      return "no application on this desktop is set to open it";
    case 4:
      return "no application on this desktop could open it";
    default:
      return "the desktop's opener failed";
  }
}

}  // namespace

bool UrlHandler::IsDocumentPath(const std::string& path) { return !IsProgramFile(path); }

bool UrlHandler::LaunchAndCheck(DWORD waitMs, std::string* why) {
  OpenerCheck check(url);
  // Failures (nothing to open it with) show at once; an opener still busy has succeeded so far.
  for (DWORD waited = 0; !check.Ended() && waited < waitMs; waited += 20) usleep(20000);
  return !check.Failed(why);
}

OpenerCheck::OpenerCheck(std::string url) : url_(std::move(url)) {
  if (url_.empty()) {
    Fail("there is nothing to open");
  } else if (!MayOpen(url_)) {
    Fail("Tamsel opens documents and folders only, never programs");
  } else if (const pid_t pid = SpawnOpener(url_); !pid) {
    Fail("xdg-open cannot be started");
  } else {
    pid_ = pid;
  }
}

OpenerCheck::~OpenerCheck() {
  if (pid_ && !ended_) KeepOpener(pid_);
}

bool OpenerCheck::Ended() {
  if (ended_) return true;
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, WNOHANG);
  if (ended == 0) return false;
  ended_ = true;
  if (ended == pid_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    Fail(OpenerFailure(status));
  return true;
}

bool OpenerCheck::Failed(std::string* why) const {
  if (why) *why = problem_;
  return !problem_.empty();
}

void OpenerCheck::Fail(std::string problem) {
  ended_ = true;
  problem_ = std::move(problem);
  REPORT_FAILURE("UrlHandler::Launch: failed to open the browser to the URL \"%s\".", url_.c_str());
}

bool UrlHandler::LaunchInWebHost() {
  if (url.empty()) return false;
  const std::string webHost = RecordedWebHost();
  if (webHost.empty()) return Launch();
  if (MayOpen(url) && StartOpener(url, webHost)) return true;
  REPORT_FAILURE("UrlHandler::Launch: failed to open the browser to the URL \"%s\".", url.c_str());
  return false;
}

bool UrlHandler::Launch() {
  if (url.empty()) return false;
  if (MayOpen(url) && StartOpener(url)) return true;
  REPORT_FAILURE("UrlHandler::Launch: failed to open the browser to the URL \"%s\".", url.c_str());
  return false;
}
