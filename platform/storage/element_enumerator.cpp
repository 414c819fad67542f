/*
 * Hands out a fixed list of element records through IEnumSTATSTG. Clones share the immutable list
 * and differ in their position, so later changes to the storage do not show. Next copies a record
 * and gives the caller a separately allocated name.
 */
#include "platform/storage/element_enumerator.h"

#include <atomic>
#include <memory>
#include <new>

#include "platform/base/taskmem.h"
#include "platform/storage/stat_record.h"

namespace tamsel::storage {
namespace {

class ElementEnumerator final : public IEnumSTATSTG {
 public:
  ElementEnumerator(std::shared_ptr<const std::vector<ElementRecord>> records, size_t next)
      : records_(std::move(records)), next_(next) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_OF(IUnknown) || riid == IID_OF(IEnumSTATSTG)) {
      *ppv = static_cast<IEnumSTATSTG*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt) return STG_E_INVALIDPOINTER;
    // Without the count, a caller asking for several could not tell how many slots were filled.
    if (celt > 1 && !pceltFetched) return STG_E_INVALIDPARAMETER;
    ULONG given = 0;
    while (given < celt && next_ < records_->size()) {
      const ElementRecord& record = (*records_)[next_];
      rgelt[given] = record.stat;
      rgelt[given].pwcsName = TaskCopy(record.name);
      if (!rgelt[given].pwcsName) {
        // All or nothing: names already handed out are freed and the position steps back, so the
        // same call can be repeated.
        for (ULONG i = 0; i < given; ++i) CoTaskMemFree(rgelt[i].pwcsName);
        next_ -= given;
        return STG_E_INSUFFICIENTMEMORY;
      }
      ++given;
      ++next_;
    }
    if (pceltFetched) *pceltFetched = given;
    // With 5 records and the position at 3, asking for 4 gives 2 and S_FALSE.
    return given == celt ? S_OK : S_FALSE;
  }

  HRESULT Skip(ULONG celt) override {
    // The position never exceeds the record count, so this cannot wrap.
    size_t left = records_->size() - next_;
    if (celt > left) {
      next_ = records_->size();
      return S_FALSE;
    }
    next_ += celt;
    return S_OK;
  }

  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

  HRESULT Clone(IEnumSTATSTG** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = new (std::nothrow) ElementEnumerator(records_, next_);
    return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<const std::vector<ElementRecord>> records_;
  size_t next_;
};

}  // namespace

IEnumSTATSTG* NewElementEnumerator(std::vector<ElementRecord> records) {
  auto shared = std::make_shared<const std::vector<ElementRecord>>(std::move(records));
  return new ElementEnumerator(std::move(shared), 0);
}

}  // namespace tamsel::storage
