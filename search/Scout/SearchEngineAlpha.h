// SearchEngineAlpha: one search, on a worker thread of its own. It walks the user's category tree
// (the category cache of "The Category tree", each category once however many parents it has),
// counts the search words in each category's name and description and in each object's name,
// description and clipping text (by the job's options), and writes the GUIDs of everything with a
// hit into the dialog's result list, most hits first. A stop delivers what was found so far. The
// engine touches no window and shows nothing; failures are only reported.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Common/COM/Face.h"
#include "client/StringToGuidMapFace.h"
#include "search/Scout/HitList.h"
#include "search/Scout/SearchJob.h"
#include "search/Scout/WordMatcher.h"
#include "userarks/interfaces/UIArks.h"

class SearchEngineAlpha {
 public:
  // The job outlives the engine.
  explicit SearchEngineAlpha(SearchJob* job);

  // One search: 0 when it ran (stopped, or ended by an exception in the walk, included), -1 when
  // the result list could not be had.
  int Run();

  const HitList& Hits() const { return hits_; }

 private:
  bool Stopped() const { return job_->stop.load(std::memory_order_relaxed) != 0; }
  void Walk(ICacheEntry* node);
  void ExamineCategory(ICacheEntry* node, const GUID& id);
  void ExamineObject(const GUID& id);
  void ExamineObjects(ICacheEntry* node, const GUID& id);
  // The objects the cache lists for the category, in the server's order: in one call when the
  // cache answers IObjectSummaries, else through the entry's list.
  std::vector<GUID> CategoryObjects(ICacheEntry* node, const GUID& id);
  // The object's plain description; empty when it cannot be read.
  static std::string Description(const GUID& id);
  // The words of the object's web clipping; empty when it is none or its file cannot be read.
  std::string Content(const GUID& id);
  void WriteResults();

  SearchJob* job_;
  StringToGuidMapFace names_;      // "Named Objects"
  StringToGuidMapFace clippings_;  // "WebClippingTable"
  StringToGuidMapFace files_;      // "UNCToObjMap"
  Face<IUIArks> categories_;
  Face<IObjectSummaries> summaries_;  // the cache's lists in one call; empty when not answered
  Face<IGuidList> results_;
  std::unordered_set<GUID, GuidHash> visited_;
  HitList hits_;
  WordMatcher matcher_;
};

// The worker's procedure: a single-threaded apartment for the thread, one engine run, then the
// job's done flag (also when the run could not start). The engine's result.
int SearchThreadProc(const std::shared_ptr<SearchJob>& job);
