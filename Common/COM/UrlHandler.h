// UrlHandler: opens a URL with the user's preferred application, in one call; OpenerCheck
// watches such an opening without waiting for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

#include "platform/base/types.h"

// The install record's value naming the web host program "Tamsel Web" (written by tamsel-setup).
inline constexpr char kWebHostRecordPath[] =
    "HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\Tamsel Web";

class UrlHandler {
 public:
  explicit UrlHandler(std::string url) : url(std::move(url)) {}

  // false for an empty URL, without a report. Opens documents, never programs: http, https and
  // tamsel URLs; file URLs (on this machine) that name no program (IsDocumentPath, after
  // decoding); and URLs of any other scheme for which the
  // desktop names an opener (xdg-mime's default for x-scheme-handler/<scheme>, as for mailto or
  // ftp). Anything else is refused. The URL goes to xdg-open as one argument (no shell); Launch
  // does not wait for it. Refused, or when xdg-open cannot be started: reports
  // "UrlHandler::Launch: failed to open the browser to the URL "<url>"." (type 8, "General
  // failure") and returns false.
  bool Launch();
  // Launch in Tamsel Web: the URL, allowed as Launch allows it, goes as the one argument to the
  // web host that the install record names (kWebHostRecordPath), or to xdg-open (Launch) when
  // none is recorded or the recorded program is missing. Failures are reported as Launch's.
  bool LaunchInWebHost();
  // Launch, then waits up to waitMs for the desktop's opener: false, with what went wrong in *why
  // (for a sentence about the URL: "it does not exist", "no application on this desktop is set
  // to open it", ...), when it was refused or the opener failed within that time; an opener still
  // running then counts as having opened it.
  bool LaunchAndCheck(DWORD waitMs, std::string* why);

  // Whether the path names a document rather than a program: no file that the desktop's MIME
  // types (by name and by content) make a program, no desktop entry, no file with an execute bit,
  // no device, FIFO or socket; links judged at both ends (platform/shell/program_files.h).
  static bool IsDocumentPath(const std::string& path);

  std::string url;
};

// The desktop's opener started on a URL and watched without waiting, for a window that goes on
// meanwhile (LaunchAndCheck in steps): an opener that has no application for the URL ends at
// once with a failure; one still running when the watch is given up counts as having opened it.
class OpenerCheck {
 public:
  // Starts xdg-open on the URL as UrlHandler::Launch does. A URL it refuses, or an opener that
  // cannot be started, has failed at once.
  explicit OpenerCheck(std::string url);
  // An opener still running is left to run (collected at a later launch).
  ~OpenerCheck();
  OpenerCheck(const OpenerCheck&) = delete;
  OpenerCheck& operator=(const OpenerCheck&) = delete;

  // Looks, without waiting, whether the opener has ended; true once the outcome is known.
  bool Ended();
  // Whether the URL could not be opened, so far; what went wrong (a phrase for a sentence about
  // the URL, as LaunchAndCheck gives it) in *why. A failure is reported as Launch reports one.
  bool Failed(std::string* why = nullptr) const;
  const std::string& Url() const { return url_; }

 private:
  void Fail(std::string problem);

  std::string url_;
  pid_t pid_ = 0;
  bool ended_ = false;
  std::string problem_;
};
