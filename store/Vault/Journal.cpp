#include "store/Vault/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "Common/files/DatabaseContent.h"
#include "platform/base/files.h"
#include "store/Vault/ObjectFiles.h"

namespace {

constexpr char kCommitMagic[8] = {'T', 'S', 'L', 'C', 'M', 'M', 'T', '1'};
constexpr size_t kHeaderBytes = 40;
constexpr size_t kChangeBytes = 32;
constexpr size_t kRunBytes = 8;
constexpr size_t kTrailerBytes = 16;
constexpr uint32_t kWrite = 1;
constexpr uint32_t kRemove = 2;
constexpr size_t kSector = 512;

// CRC-32C (Castagnoli), reflected, as used by iSCSI and ext4.
#if defined(__x86_64__)
// The same sum by the processor's CRC32 instruction (SSE 4.2), eight bytes at a time.
__attribute__((target("sse4.2"))) uint32_t Crc32cByInstruction(std::string_view bytes) {
  uint64_t crc = 0xFFFFFFFFu;
  const char* at = bytes.data();
  size_t left = bytes.size();
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    crc = __builtin_ia32_crc32di(crc, word);
  }
  uint32_t small = static_cast<uint32_t>(crc);
  for (; left > 0; ++at, --left)
    small = __builtin_ia32_crc32qi(small, static_cast<unsigned char>(*at));
  return small ^ 0xFFFFFFFFu;
}
#endif

uint32_t Crc32c(std::string_view bytes) {
#if defined(__x86_64__)
  static const bool byInstruction = __builtin_cpu_supports("sse4.2");
  if (byInstruction) return Crc32cByInstruction(bytes);
#endif
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void Put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t Get32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}
uint64_t Get64(std::string_view in, size_t at) {
  return Get32(in, at) | static_cast<uint64_t>(Get32(in, at + 4)) << 32;
}

uint64_t NewSalt() {
  std::random_device random;
  uint64_t salt = 0;
  while (salt == 0) salt = static_cast<uint64_t>(random()) << 32 | random();
  return salt;
}

// One transaction's changes from its body; false when the body does not hold exactly what its
// header promises.
bool ParseBody(std::string_view body, uint32_t count, std::vector<JournalChange>* changes) {
  // Every change takes at least its fixed part: the count is checked against the bytes present.
  if (count > body.size() / kChangeBytes) return false;
  size_t at = 0;
  changes->reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (body.size() - at < kChangeBytes) return false;
    JournalChange change;
    std::memcpy(&change.object, body.data() + at, sizeof(GUID));
    const uint32_t kind = Get32(body, at + 16);
    change.length = Get32(body, at + 20);
    const uint32_t runs = Get32(body, at + 24);
    at += kChangeBytes;
    if (kind == kRemove) {
      if (change.length != 0 || runs != 0) return false;
      change.remove = true;
    } else if (kind != kWrite || runs > (body.size() - at) / kRunBytes) {
      return false;
    }
    for (uint32_t r = 0; r < runs; ++r) {
      if (body.size() - at < kRunBytes) return false;
      JournalRun run;
      run.offset = Get32(body, at);
      const uint32_t length = Get32(body, at + 4);
      at += kRunBytes;
      if (length > body.size() - at) return false;
      if (static_cast<uint64_t>(run.offset) + length > change.length) return false;
      run.bytes = body.substr(at, length);
      at += length;
      change.runs.push_back(run);
    }
    changes->push_back(std::move(change));
  }
  return at == body.size();
}

}  // namespace

std::vector<JournalRun> ChangedRuns(std::string_view image, const std::string* before) {
  std::vector<JournalRun> runs;
  if (!before) {
    if (!image.empty()) runs.push_back({0, image});
    return runs;
  }
  size_t start = SIZE_MAX;  // of the run being gathered
  for (size_t at = 0; at < image.size(); at += kSector) {
    const size_t n = std::min(kSector, image.size() - at);
    const bool same =
        at + n <= before->size() && std::memcmp(image.data() + at, before->data() + at, n) == 0;
    if (!same && start == SIZE_MAX) start = at;
    if (same && start != SIZE_MAX) {
      runs.push_back({static_cast<uint32_t>(start), image.substr(start, at - start)});
      start = SIZE_MAX;
    }
  }
  if (start != SIZE_MAX) runs.push_back({static_cast<uint32_t>(start), image.substr(start)});
  return runs;
}

Journal::~Journal() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::vector<JournalChange>> Journal::Parse(std::string_view bytes) {
  std::vector<std::vector<JournalChange>> transactions;
  uint64_t salt = 0;
  uint64_t sequence = 0;
  size_t at = 0;
  while (bytes.size() - at >= kHeaderBytes + kTrailerBytes) {
    std::string_view header = bytes.substr(at, kHeaderBytes);
    if (std::memcmp(header.data(), kJournalMagic, sizeof kJournalMagic) != 0) break;
    const uint64_t thisSalt = Get64(header, 8);
    const uint64_t thisSequence = Get64(header, 16);
    const uint32_t count = Get32(header, 24);
    const uint64_t bodyBytes = Get64(header, 32);
    if (!transactions.empty() && (thisSalt != salt || thisSequence != sequence + 1)) break;
    if (bodyBytes > bytes.size() - at - kHeaderBytes - kTrailerBytes) break;
    std::string_view whole = bytes.substr(at, kHeaderBytes + bodyBytes);
    std::string_view trailer = bytes.substr(at + whole.size(), kTrailerBytes);
    if (std::memcmp(trailer.data() + 8, kCommitMagic, sizeof kCommitMagic) != 0) break;
    if (Get32(trailer, 0) != Crc32c(whole)) break;
    std::vector<JournalChange> changes;
    if (!ParseBody(whole.substr(kHeaderBytes), count, &changes)) break;
    transactions.push_back(std::move(changes));
    salt = thisSalt;
    sequence = thisSequence;
    at += whole.size() + kTrailerBytes;
  }
  return transactions;
}

std::string Journal::Serialize(const std::vector<JournalChange>& changes) const {
  size_t size = kHeaderBytes + kTrailerBytes;
  for (const JournalChange& change : changes) {
    size += kChangeBytes;
    for (const JournalRun& run : change.runs) size += kRunBytes + run.bytes.size();
  }
  std::string out;
  out.reserve(size);
  out.append(kJournalMagic, sizeof kJournalMagic);
  Put64(out, salt_);
  Put64(out, sequence_);
  Put32(out, static_cast<uint32_t>(changes.size()));
  Put32(out, 0);
  Put64(out, size - kHeaderBytes - kTrailerBytes);
  for (const JournalChange& change : changes) {
    out.append(reinterpret_cast<const char*>(&change.object), sizeof(GUID));
    Put32(out, change.remove ? kRemove : kWrite);
    Put32(out, change.remove ? 0 : change.length);
    Put32(out, change.remove ? 0 : static_cast<uint32_t>(change.runs.size()));
    Put32(out, 0);
    if (change.remove) continue;
    for (const JournalRun& run : change.runs) {
      Put32(out, run.offset);
      Put32(out, static_cast<uint32_t>(run.bytes.size()));
      out.append(run.bytes);
    }
  }
  Put32(out, Crc32c(out));
  Put32(out, 0);
  out.append(kCommitMagic, sizeof kCommitMagic);
  return out;
}

HRESULT Journal::OpenFile(std::string* why) {
  if (fd_ >= 0) return S_OK;
  const bool existed = PathFileExists(path_.c_str());
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    const int err = errno;
    *why = ObjectFiles::ReasonOf(err);
    return ObjectFiles::WriteFailure(err);
  }
  // A new file's name must survive a crash as well as what is written into it.
  if (!existed) ObjectFiles::SyncFolderOf(path_);
  return S_OK;
}

HRESULT Journal::Append(const std::vector<JournalChange>& changes, std::string* why) {
  if (fd_ < 0) {
    if (HRESULT hr = OpenFile(why); FAILED(hr)) return hr;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || st.st_size != 0) {
      // Transactions that were never applied are not appended to: they are recovered first.
      *why = "the journal holds transactions that were not applied";
      close(fd_);
      fd_ = -1;
      return E_UNEXPECTED;
    }
    salt_ = NewSalt();
  }
  const std::string bytes = Serialize(changes);
  const bool written =
      !WriteFaultInjected(path_) && ObjectFiles::WriteAt(fd_, bytes, end_) && fdatasync(fd_) == 0;
  if (!written) {
    const int err = errno;
    *why = ObjectFiles::ReasonOf(err);
    // What reached the file is no transaction of this journal: the next one is written over it,
    // and a tail left behind it is never read (the sequence does not continue there).
    if (ftruncate(fd_, static_cast<off_t>(end_)) != 0) {
      // Kept as it is: the next transaction still starts at end_.
    }
    return ObjectFiles::WriteFailure(err);
  }
  end_ += bytes.size();
  ++sequence_;
  return S_OK;
}

HRESULT Journal::Reset(std::string* why) {
  if (HRESULT hr = OpenFile(why); FAILED(hr)) return hr;
  if (ftruncate(fd_, 0) != 0 || fdatasync(fd_) != 0) {
    const int err = errno;
    *why = ObjectFiles::ReasonOf(err);
    return ObjectFiles::WriteFailure(err);
  }
  salt_ = NewSalt();
  sequence_ = 1;
  end_ = 0;
  return S_OK;
}
