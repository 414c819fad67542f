/*
 * Makes repeatable test bytes and moves them in and out of streams and whole file images. ImageOf
 * and LockBytesWith are opposites: one copies the memory block under lock bytes out, the other
 * builds new lock bytes from such a copy. PutStream and GetStream each open a stream, transfer all
 * of it in one call and release it on return.
 */
#include "platform/storage/tests/storage_test_util.h"

#include <cstring>

namespace tamsel::storage::testing {

std::string Pattern(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  // The 1 gives seed 0 a nonzero start, because the shifts and xors below would turn zero into
  // zero forever. Seed 0 starts at 1, and its first byte is 0x21.
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

std::vector<uint8_t> ImageOf(ILockBytes* bytes) {
  HGLOBAL block = nullptr;
  EXPECT_EQ(GetHGlobalFromILockBytes(bytes, &block), S_OK);
  std::vector<uint8_t> image(GlobalSize(block));
  auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (p && !image.empty()) std::memcpy(image.data(), p, image.size());
  GlobalUnlock(block);
  return image;
}

Ref<ILockBytes> LockBytesWith(const std::vector<uint8_t>& image) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, image.size());
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  if (!image.empty()) std::memcpy(p, image.data(), image.size());
  GlobalUnlock(block);
  Ref<ILockBytes> bytes;
  // TRUE hands the block over, so it is freed together with the lock bytes.
  EXPECT_EQ(CreateILockBytesOnHGlobal(block, TRUE, bytes.Out()), S_OK);
  return bytes;
}

HRESULT PutStream(IStorage* storage, const char16_t* name, const std::string& data) {
  Ref<IStream> stream;
  HRESULT hr = storage->CreateStream(name, kCreate, 0, 0, stream.Out());
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  hr = stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
  // A short write counts as a failure even if the call itself succeeded.
  if (SUCCEEDED(hr) && written != data.size()) hr = E_FAIL;
  return hr;
}

std::string GetStream(IStorage* storage, const char16_t* name, HRESULT* status) {
  Ref<IStream> stream;
  HRESULT hr = storage->OpenStream(name, nullptr, kOpen, 0, stream.Out());
  std::string out;
  if (SUCCEEDED(hr)) {
    STATSTG stat{};
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) {
      out.resize(stat.cbSize.QuadPart);
      ULONG got = 0;
      hr = stream->Read(out.data(), static_cast<ULONG>(out.size()), &got);
      if (SUCCEEDED(hr) && got != out.size()) hr = E_FAIL;
    }
  }
  // A stream that cannot be opened gives an empty string, just like an empty stream. Only the
  // status tells them apart.
  if (status) *status = hr;
  return out;
}

}  // namespace tamsel::storage::testing
