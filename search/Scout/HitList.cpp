/*
 * Keeps hits_ ordered by count through swaps of neighbours, with at_ updated at each move so that
 * Record finds a listed id's place directly.
 */
#include "search/Scout/HitList.h"

std::shared_ptr<SearchHit> HitList::Find(const GUID& id) const {
  auto found = at_.find(id);
  return found != at_.end() ? hits_[found->second] : std::make_shared<SearchHit>(id);
}

void HitList::Swap(size_t a, size_t b) {
  std::swap(hits_[a], hits_[b]);
  at_[hits_[a]->id] = a;
  at_[hits_[b]->id] = b;
}

void HitList::Record(const std::shared_ptr<SearchHit>& hit) {
  if (!hit || hit->count <= 0) return;
  auto found = at_.find(hit->id);
  size_t at;
  if (found == at_.end()) {
    at = hits_.size();
    hits_.push_back(hit);
    at_[hit->id] = at;
  } else {
    at = found->second;
    hits_[at] = hit;
  }
  const size_t from = at;
  // Equal counts end the climb: in 5, 3, 1, a last record raised to 3 stays third, behind the
  // earlier 3.
  while (at > 0 && hits_[at - 1]->count < hit->count) {
    Swap(at - 1, at);
    --at;
  }
  if (at != from) return;
  while (at + 1 < hits_.size() && hits_[at + 1]->count > hit->count) {
    Swap(at, at + 1);
    ++at;
  }
}
