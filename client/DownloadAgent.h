// DownloadAgent: reads web resources over HTTP and HTTPS (libcurl) for the client layer, under the
// agent name "Tamsel". Only http and https URLs are fetched, also after a redirect; the answer
// must have a 2xx status; every download is bounded in size, time and redirects; a body shorter
// than its announced length is a failure. Nothing is kept from a failed download. It also reads
// the text of a local file or of a cached page (Attach), never more than the size limit and only
// from regular files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/files/TextSource.h"

// The body of one download, read from its start; the bytes live in an unnamed temporary file
// that goes with the object.
class InternetFile final : public TextSource {
 public:
  explicit InternetFile(int fd);
  ~InternetFile() override;
  InternetFile(const InternetFile&) = delete;
  InternetFile& operator=(const InternetFile&) = delete;

  // Reads up to count bytes; 0 at the end (and after a read error).
  size_t Read(char* into, size_t count) override;
  uint64_t Remaining() const override;

 private:
  int fd_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

class DownloadAgent {
 public:
  struct Limits {
    uint64_t maxBytes = 256ull << 20;  // the largest body taken
    long timeoutSeconds = 120;         // the whole transfer
    long connectTimeoutSeconds = 20;
    long maxRedirects = 10;
  };
  // The read size of DownloadToFile and ReadAll.
  static constexpr size_t kChunkSize = 33174;

  DownloadAgent() = default;
  explicit DownloadAgent(Limits limits) : limits_(limits) {}

  // The URL's body. With `offline`, only a copy in the local URL cache is taken (through
  // cacheLookup); otherwise the URL is fetched. Nothing (after the report "Failed to attach to
  // URL data source: <the URL without its query>", type 8, "General failure") when the URL
  // cannot be had or breaks a rule above.
  std::unique_ptr<InternetFile> OpenUrl(const std::string& url, bool offline);

  // Writes the URL's body into `file`: taken from the local cache when it is there, fetched
  // otherwise. The bytes go to a temporary file beside `file`, read in chunks of kChunkSize,
  // which replaces `file` once the whole body is written; true then. False when the URL cannot be
  // had or the file cannot be written, and `file` is left as it was.
  bool DownloadToFile(const std::string& url, const std::string& file);

  // The text of a file, appended to *text: read in blocks of kChunkSize, each taken up to its first
  // NUL, while full blocks come, and at most the size limit's bytes (the rest is left unread).
  void ReadAll(TextSource& file, std::string* text) const;
  // A regular local file opened for reading; nothing for a folder, FIFO, device or socket (a
  // FIFO is never waited on) and for a missing file.
  static std::unique_ptr<InternetFile> OpenLocalFile(const std::string& path);
  // The text of a source, into *text (emptied first): a path or file URL is read from disk (after
  // the report "Failed to attach to file data source: %s" with the path, type 8, "General
  // failure", when it cannot be opened); a web URL only from the local URL cache (OpenUrl
  // offline). Whether the source could be opened.
  bool Attach(const std::string& source, std::string* text);

  // The local URL cache: the path of a file holding the cached body of a URL, or an empty text
  // when the cache has none. Unset: there is no cache and offline opening finds nothing.
  std::function<std::string(const std::string& url)> cacheLookup;

 private:
  std::unique_ptr<InternetFile> Fetch(const std::string& url);
  std::unique_ptr<InternetFile> FromCache(const std::string& url);

  Limits limits_;
};
