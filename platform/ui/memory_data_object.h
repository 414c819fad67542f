// A data object that holds its formats as bytes: what comes in from the clipboard or a drop of
// another program, and a simple source for code and tests. Each format is handed out on a new
// memory block (TYMED_HGLOBAL) or a new stream at position 0 (TYMED_ISTREAM), as asked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/data_object_base.h"

class MemoryDataObject final : public DataObjectBase {
 public:
  // A new object with one reference.
  static MemoryDataObject* Make(std::vector<std::pair<CLIPFORMAT, std::string>> formats = {});

  // Adds or replaces a format.
  void Put(CLIPFORMAT format, std::string bytes);
  const std::vector<std::pair<CLIPFORMAT, std::string>>& Formats() const { return formats_; }

  // Takes HGLOBAL and stream media (the stream read from its start).
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;

 private:
  explicit MemoryDataObject(std::vector<std::pair<CLIPFORMAT, std::string>> formats)
      : formats_(std::move(formats)) {}
  ~MemoryDataObject() override = default;

  std::vector<FORMATETC> ListFormats() const override;
  HRESULT Render(FORMATETC* format, STGMEDIUM* medium) override;

  std::vector<std::pair<CLIPFORMAT, std::string>> formats_;
};

// An enumerator over a list of formats; a new one has one reference.
IEnumFORMATETC* MakeFormatEnumerator(std::vector<FORMATETC> formats);

// The bytes of a format of any data object, from an HGLOBAL or a stream medium (read from its
// start). False when the object does not give it.
bool ReadDataFormat(IDataObject* data, CLIPFORMAT format, std::string* bytes);
// Appends the bytes from the stream's position to its end; the failure of a read.
HRESULT ReadRestOfStream(IStream* stream, std::string* bytes);
// The formats a data object lists (DATADIR_GET).
std::vector<CLIPFORMAT> ListDataFormats(IDataObject* data);
// A new memory block with the bytes; NULL when memory is short.
HGLOBAL GlobalOfBytes(const std::string& bytes);
// Hands bytes over on a medium: a new memory block for TYMED_HGLOBAL, a new stream over one at
// position 0 for TYMED_ISTREAM (the receiver owns either). False, the medium empty, otherwise.
bool BytesToMedium(const std::string& bytes, DWORD tymed, STGMEDIUM* medium);
