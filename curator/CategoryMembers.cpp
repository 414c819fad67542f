// A batch of members added to a category in one call, its lists saved once for the batch.
#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/ObjectMaking.h"
#include "curator/Category.h"
#include "curator/Curator.h"

namespace curator {

namespace {

// The entry kinds of a batch (DataEntry's).
constexpr BYTE kUnknownKind = 0;
constexpr BYTE kObjectKind = 1;
constexpr BYTE kCategoryKind = 2;

}  // namespace

HRESULT Category::AddMembers(ULONG count, const GUID* ids, const BYTE* kinds, char** record) {
  if (!record) return E_INVALIDARG;
  *record = nullptr;
  if ((count && (!ids || !kinds)) || count > kMaxMembersAdded) return E_INVALIDARG;
  try {
    std::vector<HRESULT> results(count, E_FAIL);
    {
      Curator::Batch batch(curator_);
      for (ULONG i = 0; i < count; ++i) {
        bool subcategory = kinds[i] == kCategoryKind;
        if (kinds[i] == kUnknownKind) {
          // An id of unknown kind is a subcategory when the server has a category of that id; one
          // whose lookup fails is taken for an object.
          try {
            if (Category* found = curator_.FindCategory(ids[i])) {
              found->Release();
              subcategory = true;
            }
          } catch (...) {
          }
        }
        if (subcategory)
          results[i] = AddSubcat(ids[i]);
        else if (kinds[i] == kObjectKind || kinds[i] == kUnknownKind)
          results[i] = AddObject(ids[i]);
      }
    }
    *record = CoTaskString(EncodeMemberResults(results)).CopyToTaskMem();
    return *record ? S_OK : E_OUTOFMEMORY;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding members to a category.");
  }
  return E_UNEXPECTED;
}

}  // namespace curator
