// CaptureSession: what one page capture keeps while its links are rewritten: the clipping folder,
// the file name each source address got (so that one address is fetched once and two addresses
// never share a file), and the budget of sources, bytes and time that the capture may spend on
// fetching. A source beyond the budget is not fetched.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "client/DownloadAgent.h"

class CaptureSession {
 public:
  struct Budget {
    size_t maxSources = 400;
    uint64_t maxBytes = 256ull << 20;
    std::chrono::seconds maxTime{300};
  };
  // The budget of new sessions; tests may change it.
  static Budget& DefaultBudget();

  // folder: the clipping folder (canonical); localSources: whether file URLs may be copied (the
  // page itself came from a local file).
  CaptureSession(std::string folder, bool localSources, Budget budget = DefaultBudget());

  const std::string& Folder() const { return folder_; }
  bool LocalSources() const { return localSources_; }

  // The file name that the address got in this capture; NULL when none.
  const std::string* NameOf(const std::string& url) const;
  // Whether a source of this capture got the name.
  bool IsNameTaken(const std::string& name) const { return taken_.count(name) != 0; }
  void Keep(const std::string& url, const std::string& name);

  // Whether one more source may be fetched; counts it when so.
  bool StartFetch();
  // The limits of the next download: what is left of the bytes and the time.
  DownloadAgent::Limits DownloadLimits() const;
  // The bytes left for the next file copy.
  uint64_t BytesLeft() const;
  void Fetched(uint64_t bytes) { bytes_ += bytes; }

 private:
  std::chrono::seconds TimeLeft() const;

  std::string folder_;
  bool localSources_;
  Budget budget_;
  std::chrono::steady_clock::time_point start_;
  size_t sources_ = 0;
  uint64_t bytes_ = 0;
  std::map<std::string, std::string> names_;
  std::set<std::string> taken_;
};
