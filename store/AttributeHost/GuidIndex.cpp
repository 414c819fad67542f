/*
 * Keeps GUIDs in one sorted vector, so that lookups are binary searches and the vector's memory
 * can be stored as it stands. Insert and Remove raise the changed flag only when they alter the
 * list, while Store, Load and Reset lower it, so the owner can tell whether the list needs
 * writing.
 */
#include "store/AttributeHost/GuidIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Common/ReportMacros.h"

static_assert(std::endian::native == std::endian::little,
              "stored forms are written from the memory image of little-endian fields");

namespace {

constexpr ULONG kHeaderSize = 8;

// Reads exactly size bytes; STG_E_DOCFILECORRUPT when the stream ends sooner.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size) {
  ULONG done = 0;
  HRESULT hr = stream->Read(buffer, size, &done);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return hr;
  }
  return done == size ? S_OK : STG_E_DOCFILECORRUPT;
}

}  // namespace

bool GuidIndex::Insert(const GUID& id) {
  // The first GUID not less than id: either id itself, which is refused as a duplicate, or the
  // place where inserting keeps the order.
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id, GuidLess());
  if (at != ids_.end() && *at == id) return false;
  ids_.insert(at, id);
  changed_ = true;
  return true;
}

bool GuidIndex::Remove(const GUID& id) {
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id, GuidLess());
  if (at == ids_.end() || !(*at == id)) return false;
  ids_.erase(at);
  changed_ = true;
  return true;
}

bool GuidIndex::Contains(const GUID& id) const {
  return std::binary_search(ids_.begin(), ids_.end(), id, GuidLess());
}

void GuidIndex::Reset() {
  ids_.clear();
  changed_ = false;
}

std::string GuidIndex::Store() {
  const DWORD header[2] = {kVersion, static_cast<DWORD>(ids_.size())};
  std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
  if (!ids_.empty())
    bytes.append(reinterpret_cast<const char*>(ids_.data()), ids_.size() * sizeof(GUID));
  changed_ = false;
  return bytes;
}

HRESULT GuidIndex::Load(IStream* stream) {
  // The list is emptied before the first read and filled only at the end, so a failure in between
  // leaves it empty.
  Reset();
  STATSTG stat{};
  HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return hr;
  }
  LARGE_INTEGER start{};
  hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return hr;
  }
  DWORD header[2] = {};
  hr = ReadExactly(stream, header, kHeaderSize);
  if (FAILED(hr)) return hr;
  if (header[0] != kVersion) return S_OK;
  // The count is believed only as far as the stream holds GUIDs.
  const ULONGLONG size = stat.cbSize.QuadPart;
  // Whole GUIDs behind the header: 45 bytes have room for (45 - 8) / 16 = 2, so a count of 3 is
  // corrupt and no vector is made for it.
  const ULONGLONG room = size > kHeaderSize ? (size - kHeaderSize) / sizeof(GUID) : 0;
  if (header[1] > room) return STG_E_DOCFILECORRUPT;
  std::vector<GUID> ids(header[1]);
  hr = ReadExactly(stream, ids.data(), static_cast<ULONG>(ids.size() * sizeof(GUID)));
  if (FAILED(hr)) return hr;
  // Written in ascending order; another order or a repeated GUID is put right.
  if (!std::is_sorted(ids.begin(), ids.end(), GuidLess()))
    std::sort(ids.begin(), ids.end(), GuidLess());
  // unique drops only neighbouring repeats, so the order must be right by now.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  ids_ = std::move(ids);
  return S_OK;
}
