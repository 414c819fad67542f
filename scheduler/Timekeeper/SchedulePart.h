// The two halves of a schedule share an identity layer: the schedule's id, and how a half is
// saved to and loaded from a stored stream (the id first; docs/formats/schedules.md). Both halves
// are counted objects held through FacePtr.
#pragma once

#include "Common/COM/RefCounted.h"
#include "Common/StateStream.h"
#include "platform/base/guid.h"

class SchedulePart : public RefCounted {
 public:
  const GUID& Id() const { return id_; }
  void SetId(const GUID& id) { id_ = id; }

  // Write and read the half's stored form; a stream that fails or ends early throws
  // StateStreamError (a half that failed to load must not be used).
  virtual void Save(StateStream& stream) const { stream.Write(&id_, sizeof id_); }
  virtual void Load(StateStream& stream) { stream.Read(&id_, sizeof id_); }

  // Throws StateStreamError (reported) when the bytes left in the stream cannot hold `count` items
  // of `itemSize` bytes each, so that a damaged count is refused before anything is read for it.
  static void CheckCount(StateStream& stream, ULONG count, ULONG itemSize);

 protected:
  explicit SchedulePart(const GUID& id) : id_(id) {}

 private:
  GUID id_;
};
