/*
 * Takes one page through the URL cache: Create makes and opens the entry's file, then either
 * WriteAndCommit or Discard ends it. file_ is non-null only while the file is open, so a second
 * ending call, or the destructor after one, does nothing.
 */
#include "pageserver/SchemePages/CacheFile.h"

#include <unistd.h>

#include <ctime>

#include "platform/base/types.h"
#include "platform/web/url_cache.h"

namespace {

// The local time now as a file time (100-ns intervals since 1601).
FILETIME LocalFileTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff turns UTC seconds into local ones (3600 more at UTC+1), and 11644473600 is the
  // number of seconds from 1601 to 1970.
  const uint64_t seconds = static_cast<uint64_t>(now + local.tm_gmtoff) + 11644473600ull;
  const uint64_t ticks = seconds * 10000000ull;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

CacheFile::~CacheFile() {
  if (file_) std::fclose(file_);
}

bool CacheFile::Create(const std::string& url, bool xml) {
  url_ = url;
  extension_ = xml ? "xml" : "htm";
  char name[kUrlCacheFileNameChars];
  if (!CreateUrlCacheEntryA(url.c_str(), 0, extension_, name, 0)) return false;
  name_ = name;
  file_ = std::fopen(name, "w+b");
  if (!file_) {
    unlink(name);
    name_.clear();
  }
  return file_ != nullptr;
}

void CacheFile::WriteAndCommit(const std::string& page) {
  if (!file_) return;
  const bool written = std::fwrite(page.data(), 1, page.size(), file_) == page.size();
  // fclose flushes what is still buffered, so a failed write may show only here.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) return;
  const FILETIME now = LocalFileTimeNow();
  CommitUrlCacheEntryA(url_.c_str(), name_.c_str(), now, now, NORMAL_CACHE_ENTRY, nullptr, 0,
                       extension_, nullptr);
}

void CacheFile::Discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  unlink(name_.c_str());
}
