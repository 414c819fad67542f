/*
 * Maps byte positions of a stream to places in the file through chain_, the cached list of its
 * sectors. Load fills the list, Transfer uses it for the actual input and output, and Resize with
 * SetChainLength keeps it in step with the allocation tables and the directory entry. mini_ says
 * which kind of sector the numbers in chain_ are, so the two must change together. Load has to
 * succeed before the other calls.
 */
#include "platform/storage/element_data.h"

#include <algorithm>

namespace tamsel::storage {

size_t ElementData::UnitsFor(uint64_t size, bool mini) {
  uint32_t unit = mini ? kMiniSectorSize : kSectorSize;
  // Rounds up: with 512-byte sectors, 0 bytes need 0 units, 512 need 1 and 513 need 2.
  return static_cast<size_t>((size + unit - 1) / unit);
}

HRESULT ElementData::Load() {
  const DirEntry& e = file_.Dir()[entry_];
  mini_ = e.size < kMiniStreamCutoff;
  chain_.clear();
  if (e.size == 0) return S_OK;  // the start of an empty stream means nothing
  HRESULT hr = mini_ ? file_.Mini().Walk(e.start, &chain_) : file_.Fat().Walk(e.start, &chain_);
  if (FAILED(hr)) return hr;
  // A chain longer than needed is accepted; the surplus stays in chain_ until a Resize trims or
  // uses it.
  return chain_.size() < UnitsFor(e.size, mini_) ? STG_E_DOCFILECORRUPT : S_OK;
}

uint64_t ElementData::UnitOffset(size_t index) const {
  return mini_ ? file_.Mini().Offset(chain_[index]) : SectorOffset(chain_[index]);
}

// The range must lie inside chain_; the stream's size is not consulted. For 600 bytes at 1000 with
// 512-byte sectors, the first piece is 24 bytes. If the next two sectors follow directly in the
// file, 512 and 64 are added and one device call moves everything.
HRESULT ElementData::Transfer(uint64_t pos, uint8_t* buffer, size_t n, bool write) {
  const uint32_t unit = UnitSize();
  size_t done = 0;
  while (done < n) {
    uint64_t at = pos + done;
    uint64_t within = at % unit;
    uint64_t offset = UnitOffset(static_cast<size_t>(at / unit)) + within;
    size_t length = static_cast<size_t>(std::min<uint64_t>(unit - within, n - done));
    // Take in the following units while they lie right behind in the file.
    while (done + length < n &&
           UnitOffset(static_cast<size_t>((at + length) / unit)) == offset + length)
      length += std::min<size_t>(unit, n - done - length);
    HRESULT hr = write ? file_.Device().Write(offset, buffer + done, length)
                       : file_.Device().Read(offset, buffer + done, length);
    if (FAILED(hr)) return hr;
    done += length;
  }
  return S_OK;
}

HRESULT ElementData::Read(uint64_t pos, void* out, uint32_t cb, uint32_t* done) {
  *done = 0;
  uint32_t size = Size();
  if (pos >= size || cb == 0) return S_OK;
  uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(cb, size - pos));
  HRESULT hr = Transfer(pos, static_cast<uint8_t*>(out), n, false);
  if (SUCCEEDED(hr)) *done = n;
  return hr;
}

HRESULT ElementData::Write(uint64_t pos, const void* bytes, uint32_t cb) {
  if (cb == 0) return S_OK;
  if (pos + cb > kMaxStreamSize) return STG_E_DOCFILETOOLARGE;
  if (pos + cb > Size()) {
    // Zeros are needed only up to pos, as the data covers the rest. Writing 50 bytes at 300 into a
    // 100-byte stream sets the size to 350, zeroes 100 to 300, then fills 300 to 350.
    HRESULT hr = Resize(pos + cb, pos);
    if (FAILED(hr)) return hr;
  }
  return Transfer(pos, const_cast<uint8_t*>(static_cast<const uint8_t*>(bytes)), cb, true);
}

HRESULT ElementData::SetChainLength(size_t units) {
  if (chain_.size() > units) {
    for (size_t i = units; i < chain_.size(); ++i) {
      if (mini_)
        file_.Mini().Free(chain_[i]);
      else
        file_.Fat().Free(chain_[i]);
    }
    chain_.resize(units);
    if (units == 0)
      file_.Dir().Edit(entry_).start = kEndOfChain;
    else if (mini_)
      file_.Mini().Link(chain_.back(), kEndOfChain);
    else
      file_.Fat().Link(chain_.back(), kEndOfChain);
  }
  while (chain_.size() < units) {
    uint32_t id;
    HRESULT hr = mini_ ? file_.Mini().Allocate(file_.Fat(), &id) : file_.Fat().Allocate(&id);
    // Units gained so far stay linked and in chain_. The entry's size is still the old one, and a
    // chain with surplus units remains valid.
    if (FAILED(hr)) return hr;
    if (chain_.empty())
      file_.Dir().Edit(entry_).start = id;
    else if (mini_)
      file_.Mini().Link(chain_.back(), id);
    else
      file_.Fat().Link(chain_.back(), id);
    chain_.push_back(id);
  }
  return S_OK;
}

HRESULT ElementData::Resize(uint64_t size, uint64_t zeroUpTo) {
  if (size > kMaxStreamSize) return STG_E_DOCFILETOOLARGE;
  uint32_t oldSize = Size();
  bool mini = size < kMiniStreamCutoff;
  HRESULT hr;
  if (mini == mini_) {
    hr = SetChainLength(UnitsFor(size, mini_));
    if (FAILED(hr)) return hr;
  } else {
    // Crossing the cutoff: the bytes that stay (fewer than the cutoff) go to a new chain of the
    // other kind before the old chain is given back, so a failure leaves the stream as it was.
    std::vector<uint8_t> kept(std::min<uint64_t>(oldSize, size));
    uint32_t got = 0;
    hr = Read(0, kept.data(), static_cast<uint32_t>(kept.size()), &got);
    if (FAILED(hr)) return hr;
    std::vector<uint32_t> oldChain = std::move(chain_);
    bool oldMini = mini_;
    uint32_t oldStart = file_.Dir()[entry_].start;
    chain_.clear();
    mini_ = mini;
    hr = SetChainLength(UnitsFor(size, mini_));
    if (SUCCEEDED(hr)) hr = Transfer(0, kept.data(), kept.size(), true);
    if (FAILED(hr)) {
      // Frees the partly built chain while mini_ still names its kind. This can overwrite the
      // entry's start, so the old start is put back afterwards.
      SetChainLength(0);
      chain_ = std::move(oldChain);
      mini_ = oldMini;
      file_.Dir().Edit(entry_).start = oldStart;
      return hr;
    }
    for (uint32_t id : oldChain) {
      if (oldMini)
        file_.Mini().Free(id);
      else
        file_.Fat().Free(id);
    }
    // Needed when a regular stream shrinks to 0: SetChainLength then had nothing to do, and start
    // still names the chain just freed.
    file_.Dir().Edit(entry_).start = chain_.empty() ? kEndOfChain : chain_[0];
  }
  file_.Dir().Edit(entry_).size = static_cast<uint32_t>(size);
  // Starts at the old size, not at a unit boundary, because the last unit may hold leftover bytes
  // behind the old end. If a write began before that end, the range is empty.
  if (size > oldSize) return Zero(oldSize, std::min(size, zeroUpTo));
  return S_OK;
}

HRESULT ElementData::Zero(uint64_t from, uint64_t to) {
  static uint8_t zeros[kMiniStreamCutoff] = {};
  while (from < to) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(to - from, sizeof zeros));
    HRESULT hr = Transfer(from, zeros, n, true);
    if (FAILED(hr)) return hr;
    from += n;
  }
  return S_OK;
}

}  // namespace tamsel::storage
