// ListEnum: an enumerator over a list taken when it was made (IEnumConnections over a connection
// point's connections, IEnumConnectionPoints over a container's points, IEnumFORMATETC over a
// data object's formats), with the standard contracts: Next copies items out (handing out a
// reference on an interface an item holds, which the caller releases) and answers S_FALSE when
// it fetched fewer than asked; Skip, Reset, Clone. Each holds its own references to what it lists,
// and to an owner that keeps the listed objects alive; it frees itself at its last release.
#pragma once

#include <atomic>
#include <new>
#include <vector>

#include "platform/com/connectionpoints.h"

// What an item of a list keeps alive: ListEnumItem<Item>::Held(item) is the interface an item
// holds, or NULL for a plain value. Specialized for each kind of item listed.
template <class Item>
struct ListEnumItem;

template <>
struct ListEnumItem<IConnectionPoint*> {
  static IUnknown* Held(IConnectionPoint* point) { return point; }
};
template <>
struct ListEnumItem<CONNECTDATA> {
  static IUnknown* Held(const CONNECTDATA& data) { return data.pUnk; }
};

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
      Hold(out[n]);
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
    for (const Item& item : items_) Hold(item);
    if (owner_) owner_->AddRef();
  }
  ~ListEnum() {
    for (const Item& item : items_)
      if (IUnknown* held = ListEnumItem<Item>::Held(item)) held->Release();
    if (owner_) owner_->Release();
  }

  static void Hold(const Item& item) {
    if (IUnknown* held = ListEnumItem<Item>::Held(item)) held->AddRef();
  }

  std::vector<Item> items_;
  IUnknown* owner_;
  size_t position_;
  std::atomic<ULONG> refs_{1};
};

using ConnectionEnum = ListEnum<IEnumConnections, CONNECTDATA>;
using ConnectionPointEnum = ListEnum<IEnumConnectionPoints, IConnectionPoint*>;
