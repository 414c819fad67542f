/*
 * Keeps one object's suggested rights in memory and mirrors them in a single property. Binding
 * goes through Load, which fills record_ from the property; setting or cloning rights changes
 * record_ and runs Commit, which writes it back. hasRights_ tells whether the object has rights at
 * all, and changed_ whether Commit has anything to write, so each path that touches record_ must
 * leave both flags right.
 */
#include "store/CoreKinds/AccessRights.h"

#include <cstring>

#include "Common/ReportMacros.h"
#include "store/CoreKinds/HandlerLinks.h"
#include "store/CoreKinds/PropertyAccess.h"
#include "store/interfaces/CoreKinds.h"

using namespace corekinds;

namespace {

constexpr LONG kRecordVersion = 2;  // the only version written

// Version 1's record: the owner, then one flag byte per right, then padding.
struct RecordV1 {
  GUID owner;
  // Any nonzero byte counts as a granted right.
  unsigned char flags[5];
  unsigned char padding[3];
};
// Load reads this struct straight from the stream, so its size must stay the stored 16 + 5 + 3
// bytes.
static_assert(sizeof(RecordV1) == 24);

// The fourth flag skips 0x08 and the fifth sets two bits at once. Flags {1,0,1,0,1} give 0x01 |
// 0x04 | 0x60 = 0x65; all five set give 0x77, the bits of the default record.
LONG RightsOf(const RecordV1& old) {
  const unsigned char* f = old.flags;
  return (f[0] ? 0x01 : 0) | (f[1] ? 0x02 : 0) | (f[2] ? 0x04 : 0) | (f[3] ? 0x10 : 0) |
         (f[4] ? 0x60 : 0);
}

// All of `size` bytes at the stream's position; a short read is reported.
bool ReadWhole(IStream* stream, void* into, ULONG size) {
  ULONG numIn = 0;
  // A failed Read may still have set a count; zeroing it sends failures down the short-read path.
  if (FAILED(stream->Read(into, size, &numIn))) numIn = 0;
  if (numIn == size) return true;
  REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "numIn == len");
  return false;
}

}  // namespace

void AccessRights::FailClosed() {
  // changed_ must end up false here, or the next Commit would write this empty record over the
  // stored one.
  record_ = SuggestedRights{GUID_NULL, 0};
  hasRights_ = true;
  changed_ = false;
}

// Only a failed open or an exception is answered as a failure. A short read or unknown version
// answers S_OK, and the caller sees it only as a record without rights bits.
HRESULT AccessRights::Load() {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    // Cleared before the open, so a change not yet written is no longer pending even when no
    // property is found.
    changed_ = false;
    Face<IProperty> property;
    HRESULT hr = OpenProperty(PropertySet(), PropID_AccessRights, property);
    if (hr == STG_E_FILENOTFOUND) return S_OK;  // no stored record: the one in memory stays
    if (FAILED(hr)) {
      FailClosed();
      return hr;
    }
    hasRights_ = true;
    LONG version = 0;
    if (!ReadWhole(property, &version, sizeof version)) {
      FailClosed();
      return S_OK;
    }
    if (version == 1) {
      RecordV1 old{};
      if (!ReadWhole(property, &old, sizeof old)) {
        FailClosed();
        return S_OK;
      }
      record_ = SuggestedRights{old.owner, RightsOf(old)};
      changed_ = true;  // the next Commit writes it as version 2
    } else if (version == kRecordVersion) {
      // Read into a local first, so record_ is only ever assigned from a complete record.
      SuggestedRights stored{};
      if (!ReadWhole(property, &stored, sizeof stored)) {
        FailClosed();
        return S_OK;
      }
      record_ = stored;
    } else {
      REPORT_FAILURE("Unsupported version (%d) present in object access rights.",
                     static_cast<int>(version));
      FailClosed();
    }
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Reading Access Rights commit..");
    FailClosed();
    return E_UNEXPECTED;
  }
}

HRESULT AccessRights::SetObject(IPropertySet* iPropSet, GUID objectID) {
  try {
    // Compared before the base class binds, while ObjectID() still names the earlier object. The
    // reset matters because Load leaves record_ and hasRights_ alone when the new object has no
    // stored record.
    if (objectID != ObjectID()) {
      record_ = kDefaultRecord;
      hasRights_ = false;
      changed_ = false;
    }
    HRESULT hr = PelHandler::SetObject(iPropSet, objectID);
    if (FAILED(hr)) return hr;
    Load();
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Attaching to bound object..");
    return E_UNEXPECTED;
  }
}

HRESULT AccessRights::Commit() {
  // Tested before the binding, so an unbound handler with nothing to write answers S_OK.
  if (!changed_ || !hasRights_) return S_OK;
  if (!IsBound()) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "m_iPropSet");
    return PEL_E_NOTBOUND;
  }
  try {
    Face<IProperty> property;
    HRESULT hr = OpenOrCreateProperty(PropertySet(), PropID_AccessRights, property);
    if (FAILED(hr)) return hr;
    // Version and record in one write, over the start of the property.
    unsigned char bytes[sizeof(LONG) + sizeof(SuggestedRights)];
    const LONG version = kRecordVersion;
    // Packed by hand into 4 + 20 = 24 bytes. Over a version 1 property of 4 + 24 = 28 bytes the
    // last four stay behind, which does no harm because Load reads only 24 for version 2.
    std::memcpy(bytes, &version, sizeof version);
    std::memcpy(bytes + sizeof version, &record_, sizeof record_);
    ULONG numOut = 0;
    hr = property->Write(bytes, sizeof bytes, &numOut);
    if (FAILED(hr) || numOut != sizeof bytes) {
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "numOut == len");
      return FAILED(hr) ? hr : E_FAIL;
    }
    changed_ = false;
    ReportPropertyChange(ObjectID(), PropID_AccessRights);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Doing change commit..");
    return E_UNEXPECTED;
  }
}

HRESULT AccessRights::Revert() { return Load(); }

HRESULT AccessRights::GetSuggestedRights(SuggestedRights* AccessRights) {
  if (!AccessRights) return E_INVALIDARG;
  *AccessRights = record_;
  // The record is filled in either way; S_FALSE tells the caller that it belongs to an object
  // without rights.
  return HasRights();
}

HRESULT AccessRights::SetSuggestedRights(SuggestedRights updatedRights) {
  try {
    record_ = updatedRights;
    hasRights_ = true;
    // Both flags must be set before Commit, which otherwise returns without writing.
    changed_ = true;
    HRESULT hr = Commit();
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Updating suggested access rights..");
    return E_UNEXPECTED;
  }
}

HRESULT AccessRights::HasRights() { return hasRights_ ? S_OK : S_FALSE; }

HRESULT AccessRights::RevertToNone() {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    HRESULT hr = PropertySet()->DeleteProperty(PropID_AccessRights);
    if (FAILED(hr)) return hr;
    // Reached only once the property is deleted; a failed delete leaves the flags as they were.
    // With both cleared, a later Commit cannot bring the record back.
    changed_ = false;
    hasRights_ = false;
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Retrieving suggested access rights..");
    return E_UNEXPECTED;
  }
}

HRESULT AccessRights::Clone(ISuggestedAccess* toClone) {
  if (!toClone) return E_INVALIDARG;
  try {
    SuggestedRights rights{};
    HRESULT hr = toClone->GetSuggestedRights(&rights);
    // S_FALSE is a success code, so a source without rights is copied too, and this object then
    // counts as having rights.
    if (FAILED(hr)) return hr;
    return SetSuggestedRights(rights);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Cloning suggested access rights..");
    return E_UNEXPECTED;
  }
}
