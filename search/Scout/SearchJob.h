// SearchJob: the request of one search and its outcome flags, shared by the search dialog and the
// worker that runs the engine (SearchEngineAlpha). The dialog fills it before the worker starts
// and then only raises `stop` and reads `done`; the worker reads the rest, polls `stop` and raises
// `done` last. The two hold it together (std::shared_ptr), so a dialog closed during a search
// leaves the job to the worker, which sees the stop flag and ends alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Common/COM/Face.h"
#include "platform/base/guid.h"
#include "store/interfaces/GuidCollections.h"

struct IStream;

struct SearchJob {
  SearchJob() = default;
  ~SearchJob();
  SearchJob(const SearchJob&) = delete;
  SearchJob& operator=(const SearchJob&) = delete;

  // done and stop 0, the three options 1, no words, nothing excluded; an earlier result stream is
  // released.
  void Reset();
  // Marshals the dialog's result list for the worker's apartment (releasing an earlier stream).
  HRESULT MarshalResultList(IGuidList* list);
  // The result list, unmarshalled once (the stream is consumed); empty when there is none.
  Face<IGuidList> TakeResultList();

  std::atomic<uint8_t> done{0};      // set by the worker when the engine has finished
  std::atomic<uint8_t> stop{0};      // set by the dialog to ask the engine to stop
  int32_t namesAndDescriptions = 1;  // object names and descriptions, category descriptions
  int32_t categoryNames = 1;
  int32_t content = 1;             // the text of web clippings
  std::vector<std::string> words;  // lower case, in the order typed
  // A category the walk leaves out: the dialog's temporary category of results, whose name holds
  // the search text.
  GUID excluded = GUID_NULL;

 private:
  HRESULT streamResult_ = S_OK;
  IStream* resultStream_ = nullptr;
};

// The search words of the search box's text: white space before a word is skipped, the word runs
// to the next blank (a tab stays part of its word) and is lower-cased (UTF-8); text that ends in
// white space adds one empty word, which matches nothing.
std::vector<std::string> MakeSearchWords(std::string_view text);
