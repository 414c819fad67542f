// A process-wide table of objects behind opaque handles (bitmaps, icons, image lists, menus):
// handles count up and are never reused, so a stale handle finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

template <class Handle, class Object>
class HandleTable {
 public:
  Handle Add(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ += 4;
    objects_[next_] = std::move(object);
    return reinterpret_cast<Handle>(next_);
  }
  // NULL for an unknown handle.
  std::shared_ptr<Object> Find(Handle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }
  bool Remove(Handle handle) {
    std::shared_ptr<Object> gone;  // freed outside the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects_.end()) return false;
    gone = std::move(it->second);
    objects_.erase(it);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  uintptr_t next_ = 0x20000;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects_;
};
