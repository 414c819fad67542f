// The enumerators of connection points: IEnumConnections over a connection point's connections and
// IEnumConnectionPoints over a container's connection points, with the standard contracts (Next
// hands out references that the caller releases, and answers S_FALSE when it fetched fewer than
// asked; Skip, Reset, Clone). Each holds its own references to what it lists, and to an owner
// that keeps the listed objects alive; it frees itself at its last release.
#pragma once

#include <atomic>
#include <new>
#include <vector>

#include "platform/com/connectionpoints.h"

namespace connection_enum_detail {
inline IUnknown* Held(IConnectionPoint* point) { return point; }
inline IUnknown* Held(const CONNECTDATA& data) { return data.pUnk; }
}  // namespace connection_enum_detail

template <class IEnum, class Item>
class ListEnum final : public IEnum {
 public:
  // A new enumerator with one reference.
  static IEnum* Make(std::vector<Item> items, IUnknown* owner, size_t position = 0) {
    return new ListEnum(std::move(items), owner, position);
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_OF(IEnum)) {
      *out = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (!fetched && count != 1)) return E_POINTER;
    ULONG n = 0;
    while (n < count && position_ < items_.size()) {
      out[n] = items_[position_++];
      connection_enum_detail::Held(out[n])->AddRef();
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = items_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) ListEnum(items_, owner_, position_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ListEnum(std::vector<Item> items, IUnknown* owner, size_t position)
      : items_(std::move(items)), owner_(owner), position_(position) {
    for (const Item& item : items_) connection_enum_detail::Held(item)->AddRef();
    if (owner_) owner_->AddRef();
  }
  ~ListEnum() {
    for (const Item& item : items_) connection_enum_detail::Held(item)->Release();
    if (owner_) owner_->Release();
  }

  std::vector<Item> items_;
  IUnknown* owner_;
  size_t position_;
  std::atomic<ULONG> refs_{1};
};

using ConnectionEnum = ListEnum<IEnumConnections, CONNECTDATA>;
using ConnectionPointEnum = ListEnum<IEnumConnectionPoints, IConnectionPoint*>;
