/*
 * Writes the desktop entries of the database tools, taking the applet's name, description and icon
 * from the applet host itself. The host is run as a child process with its output on a pipe; the
 * first line is split at tabs into an AppletInquiry, from which the entry text is built.
 * Registration makes the folders first, then asks the host, then writes the entries, and it stops
 * at the first step that fails.
 */
#include "Tools/setup/ToolEntries.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "Tools/setup/UserSettings.h"
#include "platform/base/files.h"
#include "platform/base/threads.h"

extern char** environ;

namespace tamsel::setup {

namespace {

constexpr char kAppletEntryName[] = "tamsel-database.desktop";
constexpr char kUpdateEntryName[] = "tamsel-update.desktop";
// Bounds the reading of the whole output, not each single read.
constexpr int kInquiryTimeLimitMs = 30000;

// What a program wrote on its standard output, when it ended with 0 within the time limit (what it
// says on standard error is not the setup's to print).
std::optional<std::string> ProgramOutput(const std::vector<std::string>& command) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv needs writable character pointers, so the words are copied; the copy must outlive the
  // spawn call because argv points into it.
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first word has to be a usable path to the program.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end: while it stayed open, read would never report the end
  // of the output and the loop would run to the time limit.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string output;
  // The elapsed time is an unsigned difference, so it stays right when the tick counter wraps
  // around during the wait.
  const DWORD start = GetTickCount();
  bool ended = false;
  while (!ended && static_cast<int>(GetTickCount() - start) < kInquiryTimeLimitMs) {
    pollfd ready{out[0], POLLIN, 0};
    // Waiting at most 100 ms at a time lets the loop check the limit even when the program prints
    // nothing.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got > 0)
      output.append(buffer, static_cast<size_t>(got));
    else
      ended = true;
  }
  close(out[0]);
  int status = 0;
  // A program that ran out of time is killed before the wait, which would otherwise last as long
  // as the program does. The wait itself reaps the child, so no zombie stays behind.
  if (!ended) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  // Output that was cut off, or that came from a program ending by a signal or with a nonzero
  // code, is discarded whole.
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// Returns the text up to the next tab and moves *at past it. For "0\tPanel" the calls give "0",
// then "Panel", and from then on empty strings, because *at rests at the end of the line, where
// substr is still valid.
std::string Field(const std::string& line, size_t* at) {
  const size_t tab = line.find('\t', *at);
  std::string field = line.substr(*at, tab == std::string::npos ? std::string::npos : tab - *at);
  *at = tab == std::string::npos ? line.size() : tab + 1;
  return field;
}

bool WriteEntry(const std::string& folder, const char* name, const std::string& text,
                std::string* failure) {
  if (WriteFileAtomically(folder + "/" + name, text, 0644)) return true;
  *failure = "cannot write " + folder + "/" + name;
  return false;
}

}  // namespace

std::optional<AppletInquiry> InquireApplet(const std::string& host, const std::string& library,
                                           const std::string& iconFolder) {
  const std::optional<std::string> output = ProgramOutput({host, "--inquire", library, iconFolder});
  if (!output) return std::nullopt;
  const std::string line = output->substr(0, output->find('\n'));
  size_t at = 0;
  // The first field must be exactly "0"; an empty output gives an empty field and so ends here
  // too.
  if (Field(line, &at) != "0") return std::nullopt;
  AppletInquiry applet;
  applet.name = Field(line, &at);
  applet.information = Field(line, &at);
  applet.icon = Field(line, &at);
  if (applet.name.empty()) return std::nullopt;
  return applet;
}

// Unlike DesktopExecArgument this leaves '%' alone, since field codes have a meaning only on the
// Exec line.
std::string DesktopString(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == '\\')
      value += "\\\\";
    else if (c == '\n')
      value += "\\n";
    else if (c == '\t')
      value += "\\t";
    else if (c == '\r')
      value += "\\r";
    else
      value += c;
  }
  return value;
}

std::string AppletDesktopEntry(const std::string& host, const std::string& library,
                               const AppletInquiry& applet) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopString(applet.name) +
                      "\nComment=" + DesktopString(applet.information) + "\n";
  if (!applet.icon.empty()) entry += "Icon=" + DesktopString(applet.icon) + "\n";
  return entry + "Exec=" + DesktopExecArgument(host) + " " + DesktopExecArgument(library) +
         "\nTerminal=false\nCategories=Settings;\n";
}

std::string UpdateDesktopEntry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tamsel Update\n"
         "Comment=Bring a database made by an earlier release of Tamsel up to date\n"
         "Icon=system-software-update\n"
         "Exec=" +
         DesktopExecArgument(program) +
         "\n"
         "Terminal=false\n"
         "Categories=System;\n";
}

bool RegisterToolDesktopEntries(const std::string& programFolder, std::string* failure) {
  const std::string applications = DesktopDataHome() + "/applications";
  const std::string icons = DesktopDataHome() + "/icons/hicolor/48x48/apps";
  // The icon folder has to exist before the inquiry, because the host is told to put the applet's
  // PNG there.
  if (!CreateDirectories(applications, 0755) || !CreateDirectories(icons, 0755)) {
    *failure = "cannot make the folders of desktop entries in " + DesktopDataHome();
    return false;
  }
  const std::string host = programFolder + "/tamsel-applet";
  const std::optional<AppletInquiry> applet = InquireApplet(host, kManagementApplet, icons);
  if (!applet) {
    *failure = "the applet host cannot tell what the database management applet is called";
    return false;
  }
  // The applet's entry comes first and stays in place if writing the update entry then fails.
  return WriteEntry(applications, kAppletEntryName,
                    AppletDesktopEntry(host, kManagementApplet, *applet), failure) &&
         WriteEntry(applications, kUpdateEntryName,
                    UpdateDesktopEntry(programFolder + "/StoreMigrator"), failure);
}

}  // namespace tamsel::setup
