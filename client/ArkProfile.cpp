#include "client/ArkProfile.h"

#include "Common/ReportMacros.h"
#include "Common/StateStream.h"
#include "client/ObjectFace.h"
#include "client/PelServices.h"

namespace {
constexpr LONG kProfileVersion = 1;
}  // namespace

ArkProfile::ArkProfile(const GUID& category) {
  Reset();
  if (!categories.IsEmpty()) {
    HRESULT hr = categories.p->AddHead(category);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
  loaded = true;
  dirty = true;
}

ArkProfile::~ArkProfile() = default;

void ArkProfile::Reset() {
  // The runtime is initialised on the thread for the list's creation; an extra initialisation
  // (the thread had one) is undone at once.
  if (CoInitialize(nullptr) == S_FALSE) CoUninitialize();
  flags = 2;
  secondWord = 0;
  thirdWord = 0;
  path.clear();
  categories.Release();
  categories.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  dirty = false;
  loaded = true;
}

bool ArkProfile::Store(IStream* stream) {
  try {
    StateStream out(stream);
    const LONG header[] = {kProfileVersion, flags, secondWord, thirdWord};
    for (LONG word : header) out.Write(&word, sizeof word);
    Interface<IGuidHandler> writer = PelServices::CreateGuidHandler();
    HRESULT hr = writer->ListToStream(stream, categories.p);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return false;
    }
    return true;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Storing Category Profile.");
  }
  return false;
}
