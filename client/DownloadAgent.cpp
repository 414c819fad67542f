/*
 * Opens web addresses and local files as an InternetFile, and reads them into a string or copies
 * them to a file. Attach stays off the network: a web address is answered only from the cache.
 * DownloadToFile tries the cache and then Fetch, which collects the response in a temporary file
 * through TakeBody. In both cases the result is an open descriptor that InternetFile owns and
 * closes.
 */
#include "client/DownloadAgent.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Common/PathText.h"
#include "Common/ReportMacros.h"

namespace {

constexpr const char* kAgentName = "Tamsel";

// The URL as reports show it: a query or fragment may carry what the user would not log.
std::string ForReport(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

void ReportUnavailable(const std::string& url) {
  REPORT_FAILURE("Failed to attach to URL data source: %s", ForReport(url).c_str());
}

bool IsWebUrl(const std::string& url) {
  auto startsWith = [&](const char* scheme) {
    const size_t n = std::char_traits<char>::length(scheme);
    if (url.size() < n) return false;
    // Only the URL is lowered, so the schemes passed in must be in lower case.
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// An unnamed temporary file, open for reading and writing; -1 on failure.
int TemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  // O_TMPFILE makes a file that never has a name, but not every file system supports it. The
  // fallback creates a named file and unlinks it at once, so in both cases the space is released
  // when the descriptor closes.
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/tamsel-download-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// A single write may take fewer bytes than asked, or be interrupted by a signal, so it goes on
// from where the last one stopped.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// What TakeBody needs between calls. The descriptor is borrowed; Fetch closes it or hands it on.
struct Body {
  int fd;
  uint64_t written = 0;
  uint64_t limit;
  bool failed = false;
};

size_t TakeBody(char* bytes, size_t size, size_t count, void* context) {
  Body* body = static_cast<Body*>(context);
  const size_t n = size * count;
  // CURLOPT_MAXFILESIZE_LARGE can act in advance only on a size the server announces, so the bytes
  // are counted here too. With a limit of 100 and 90 written, a piece of 20 is refused whole.
  if (body->written + n > body->limit || !WriteAll(body->fd, bytes, n)) {
    body->failed = true;
    return 0;  // ends the transfer
  }
  body->written += n;
  return n;
}

void StartCurl() {
  static std::once_flag once;
  // curl_global_init should run once before other curl calls; call_once makes threads that arrive
  // together wait for it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

InternetFile::InternetFile(int fd) : fd_(fd) {
  struct stat st {};
  if (fstat(fd_, &st) == 0) size_ = static_cast<uint64_t>(st.st_size);
  // Fetch hands over a descriptor that stands at the end of what it wrote; without the rewind
  // nothing would be read.
  lseek(fd_, 0, SEEK_SET);
}

InternetFile::~InternetFile() { close(fd_); }

// Gives 0 both at the end and on an error; Remaining tells the two apart.
size_t InternetFile::Read(char* into, size_t count) {
  for (;;) {
    const ssize_t n = read(fd_, into, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    position_ += static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
  }
}

// The comparison avoids a wrap to a huge number when the file has grown since it was opened and
// more was read than its first size.
uint64_t InternetFile::Remaining() const { return size_ > position_ ? size_ - position_ : 0; }

std::unique_ptr<InternetFile> DownloadAgent::OpenUrl(const std::string& url, bool offline) {
  std::unique_ptr<InternetFile> file = offline ? FromCache(url) : Fetch(url);
  if (!file) ReportUnavailable(url);
  return file;
}

std::unique_ptr<InternetFile> DownloadAgent::FromCache(const std::string& url) {
  if (!cacheLookup || !IsWebUrl(url)) return nullptr;
  const std::string cached = cacheLookup(url);
  return cached.empty() ? nullptr : OpenLocalFile(cached);
}

std::unique_ptr<InternetFile> DownloadAgent::Fetch(const std::string& url) {
  if (!IsWebUrl(url)) return nullptr;
  StartCurl();
  const int fd = TemporaryFile();
  if (fd < 0) return nullptr;
  CURL* curl = curl_easy_init();
  if (!curl) {
    close(fd);
    return nullptr;
  }
  Body body{fd, 0, limits_.maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgentName);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An HTTP error such as 404 therefore still ends as CURLE_OK, and the status test after the
  // transfer is what rejects it.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK || body.failed || status < 200 || status > 299) {
    close(fd);
    return nullptr;
  }
  // From here on the InternetFile closes the descriptor; the failure paths above close it
  // themselves.
  return std::make_unique<InternetFile>(fd);
}

void DownloadAgent::ReadAll(TextSource& file, std::string* text) const {
  if (!text) return;
  try {
    // One byte more than a chunk, so that a NUL fits behind a full one for strlen.
    std::vector<char> block(kChunkSize + 1);
    uint64_t taken = 0;
    for (;;) {
      const size_t want =
          static_cast<size_t>(std::min<uint64_t>(kChunkSize, limits_.maxBytes - taken));
      if (want == 0) break;
      const size_t n = file.Read(block.data(), want);
      block[n] = '\0';
      text->append(block.data(), std::strlen(block.data()));
      taken += n;
      if (n < kChunkSize) break;
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
  }
}

std::unique_ptr<InternetFile> DownloadAgent::OpenLocalFile(const std::string& path) {
  // O_NONBLOCK: a FIFO opens without waiting for a writer, and is then refused.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<InternetFile>(fd);
}

bool DownloadAgent::Attach(const std::string& source, std::string* text) {
  if (!text) return false;
  text->clear();
  std::unique_ptr<InternetFile> file;
  if (PathText::SchemeOf(PathText::ToUrl(source)) == "file") {
    // The source may be a plain path as well as a file URL; only the URL needs converting back.
    const std::string path = PathText::IsUrl(source) ? PathText::FromUrl(source) : source;
    file = path.empty() ? nullptr : OpenLocalFile(path);
    if (!file) {
      REPORT_FAILURE("Failed to attach to file data source: %s", path.c_str());
      return false;
    }
  } else {
    file = OpenUrl(source, true);
    if (!file) return false;
  }
  ReadAll(*file, text);
  return true;
}

bool DownloadAgent::DownloadToFile(const std::string& url, const std::string& file) {
  try {
    // Asks the cache directly and not through OpenUrl, which would report a mere cache miss as a
    // failure.
    std::unique_ptr<InternetFile> source = FromCache(url);
    if (!source) source = OpenUrl(url, false);
    if (!source) return false;
    // The body goes to a new file beside the destination, which replaces it only when complete.
    std::string temporary = file + ".download~XXXXXX";
    // Being in the same folder, the new file is on the same file system, so rename can replace the
    // destination in one step. mkostemp gives access to the owner alone, hence the fchmod.
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) return false;
    fchmod(out, 0644);
    std::vector<char> chunk(kChunkSize);
    bool ok = true;
    for (;;) {
      const size_t n = source->Read(chunk.data(), chunk.size());
      if (n > 0 && !WriteAll(out, chunk.data(), n)) {
        ok = false;
        break;
      }
      // The last chunk, possibly empty; a read that stops early leaves bytes unread.
      if (n < chunk.size()) {
        // Read returns 0 on an error as well, so only a count of nothing remaining proves the copy
        // complete. A file of 16 bytes in chunks of 8 needs a third, empty read to get here.
        ok = source->Remaining() == 0;
        break;
      }
    }
    // Some write errors show up only at close, so its result counts before the rename.
    if (close(out) != 0) ok = false;
    if (ok && rename(temporary.c_str(), file.c_str()) == 0) return true;
    // On every failure after its creation the temporary file is removed, and the destination keeps
    // its old content.
    unlink(temporary.c_str());
    return false;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
  }
  return false;
}
