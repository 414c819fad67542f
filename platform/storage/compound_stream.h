// Streams of a compound file.
#pragma once

#include <memory>

#include "platform/storage/compound_file.h"
#include "platform/storage/storage.h"

namespace tamsel::storage {

// A stream object on the stream element `entry`, which must not be open yet; it is registered as
// open until the object and all its clones are released. Call with the file's mutex held.
// STG_E_DOCFILECORRUPT when the element's chain is damaged.
HRESULT OpenStreamObject(const std::shared_ptr<CompoundFile>& file, uint32_t entry, DWORD mode,
                         IStream** out);

}  // namespace tamsel::storage
