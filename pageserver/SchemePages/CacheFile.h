// The URL-cache file of a request whose host asked for a file (BINDF_NEEDFILE): made for the
// request's URL with the extension "xml" or "htm", written with the whole page and committed
// (expiry and last-modified the local time now).
#pragma once

#include <cstdio>
#include <string>

class CacheFile {
 public:
  CacheFile() = default;
  CacheFile(const CacheFile&) = delete;
  CacheFile& operator=(const CacheFile&) = delete;
  // Closes a file still open (its entry is not committed).
  ~CacheFile();

  // Makes the entry's file and opens it; whether it is open. A file that cannot be opened is
  // removed again.
  bool Create(const std::string& url, bool xml);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }
  // Writes the page, closes the file and commits the entry; failures are ignored. Nothing when
  // the file is not open.
  void WriteAndCommit(const std::string& page);
  // Closes the file and removes it; the entry is not committed.
  void Discard();

 private:
  std::string url_;
  std::string name_;
  const char* extension_ = "htm";
  std::FILE* file_ = nullptr;
};
