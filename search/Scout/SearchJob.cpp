/*
 * Carries a result list between COM apartments as a marshalled stream, and splits the typed text
 * into words. The job owns the stream from MarshalResultList until TakeResultList passes it to
 * COM; a stream still held is released on reset, replacement or destruction.
 */
#include "search/Scout/SearchJob.h"

#include <cctype>

#include "platform/base/unicode.h"
#include "platform/com/remoting.h"
#include "platform/storage/storage.h"

SearchJob::~SearchJob() {
  // Releasing the stream alone would leak the reference marshalled into it, so the marshal data is
  // released first.
  if (resultStream_) {
    CoReleaseMarshalData(resultStream_);
    resultStream_->Release();
  }
}

void SearchJob::Reset() {
  done = 0;
  stop = 0;
  namesAndDescriptions = 1;
  categoryNames = 1;
  content = 1;
  words.clear();
  excluded = GUID_NULL;
  if (resultStream_) {
    CoReleaseMarshalData(resultStream_);
    resultStream_->Release();
  }
  resultStream_ = nullptr;
  streamResult_ = S_OK;
}

HRESULT SearchJob::MarshalResultList(IGuidList* list) {
  if (resultStream_) {
    CoReleaseMarshalData(resultStream_);
    resultStream_->Release();
    resultStream_ = nullptr;
  }
  streamResult_ =
      list ? CoMarshalInterThreadInterfaceInStream(IID_OF(IGuidList), list, &resultStream_)
           : E_INVALIDARG;
  if (FAILED(streamResult_)) resultStream_ = nullptr;
  return streamResult_;
}

Face<IGuidList> SearchJob::TakeResultList() {
  Face<IGuidList> list;
  if (!resultStream_) return list;
  IStream* stream = resultStream_;
  // Cleared first because the call below releases the stream even when it fails; a second take
  // then returns an empty list.
  resultStream_ = nullptr;
  if (FAILED(CoGetInterfaceAndReleaseStream(stream, IID_OF(IGuidList),
                                            reinterpret_cast<void**>(&list.p))))
    list.p = nullptr;
  return list;
}

std::vector<std::string> MakeSearchWords(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    size_t skip = 0;
    while (skip < text.size() && std::isspace(static_cast<unsigned char>(text[skip]))) ++skip;
    text.remove_prefix(skip);
    // The word runs to the next blank, which stays for the next round's white space.
    const std::string_view word = text.substr(0, text.find(' '));
    // With leading white space gone, a word is empty only when the text is, so the loop ends.
    text.remove_prefix(word.size());
    words.push_back(ToLowerUtf8(word));
  }
  return words;
}
