// Helpers of the tokenizer's tests: parsing a text into a page and writing it back.
#pragma once

#include <string>
#include <string_view>

#include "Common/TextStream.h"
#include "Common/files/MemoryFile.h"
#include "envelopes/html/HTMLBlock.h"

namespace htmltest {

// The page parsed from the text, owned by a mapper without an envelope.
inline Ptr<HTMLPage> ParsePage(std::string_view text) {
  Ptr<HTMLPage> page = MakeElement<HTMLPage>(PageOwner(new LinkMapper(nullptr)));
  MemoryFile file(text);
  TextStream stream(file);
  page->Parse(stream);
  return page;
}

// The text parsed and written back.
inline std::string RoundTrip(std::string_view text) { return ParsePage(text)->OutputText(); }

}  // namespace htmltest
