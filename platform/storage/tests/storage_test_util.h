// Helpers of the storage tests: images in memory, stream contents; owning interface pointers and
// element names come from testsupport.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/storage/storage.h"
#include "testsupport/ref.h"
#include "testsupport/storage_elements.h"

namespace tamsel::storage::testing {

using tamsel::testing::ElementNames;
using tamsel::testing::Ref;

// Bytes of a deterministic pattern.
std::string Pattern(size_t size, uint32_t seed);

// The whole image that lock bytes over a memory block hold.
std::vector<uint8_t> ImageOf(ILockBytes* bytes);
// New lock bytes (freeing their block) holding a copy of image.
Ref<ILockBytes> LockBytesWith(const std::vector<uint8_t>& image);

// Creates or replaces a stream and writes data into it.
HRESULT PutStream(IStorage* storage, const char16_t* name, const std::string& data);
// The whole content of a stream, read through one open; the HRESULT of the first failure goes
// to *status when given.
std::string GetStream(IStorage* storage, const char16_t* name, HRESULT* status = nullptr);

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

}  // namespace tamsel::storage::testing
