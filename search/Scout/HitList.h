// The search engine's record of hits: SearchHit counts the hits of one category or object, and
// the hit list holds the records with at least one hit, most hits first; among equal counts the
// record that entered the list first stands first.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/guid.h"

struct SearchHit {
  explicit SearchHit(const GUID& id) : id(id) {}
  GUID id;
  int32_t count = 0;
};

class HitList {
 public:
  // The record of the id in the list, or a new one with count 0 that is not in the list yet.
  std::shared_ptr<SearchHit> Find(const GUID& id) const;
  // After the record's count changed: a record with a count above 0 enters the list at its tail
  // when it is not there, then takes its place by count (towards the head past every lower count,
  // else towards the tail past every higher one). A record with count 0 never enters.
  void Record(const std::shared_ptr<SearchHit>& hit);

  // The records, best first.
  const std::vector<std::shared_ptr<SearchHit>>& Hits() const { return hits_; }

 private:
  void Swap(size_t a, size_t b);

  std::vector<std::shared_ptr<SearchHit>> hits_;
  std::unordered_map<GUID, size_t, GuidHash> at_;  // each listed record's position
};
