/*
 * Resolves the user's name to a profile category and remembers its id. GetProfileArk calls
 * EnsureProfile, which looks the name up in the map from GetProfileMap and makes a category when
 * nothing is listed. Once profileId is set, later calls skip the lookup; while the map cannot be
 * had it stays GUID_NULL, and the next call tries again.
 */
#include "client/UserProfileArk.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "client/FindOrCreateLock.h"
#include "client/ObjectEnumFace.h"
#include "client/StockIds.h"

FaceQI<IStringToGuidMap> UserProfileArk::GetProfileMap() {
  FaceQI<IStringToGuidMap> map;
  Interface<ICategory> profiles = services.GetCategory(ArkID_UserProfiles);
  if (profiles.IsEmpty()) {
    REPORT_FAILURE(
        "Could not locate the user profile category. This is unexpected. Trying to create.");
    if (PelServices().CreateStockUserTree()) profiles = services.GetCategory(ArkID_UserProfiles);
  }
  if (!profiles.IsEmpty() && FAILED(profiles.p->QueryInterface(IID_OF(IStringToGuidMap),
                                                               reinterpret_cast<void**>(&map.p))))
    map.p = nullptr;
  return map;
}

void UserProfileArk::EnsureProfile() {
  if (profileId != GUID_NULL) return;
  FaceQI<IStringToGuidMap> map = GetProfileMap();
  if (map.IsEmpty()) return;
  // A userName set beforehand is kept and takes the place of the login name.
  if (userName.empty()) userName = LoginName();
  if (userName.empty()) userName = "Default";
  // Looking up and making run in one process at a time, so that the second finds the first's.
  FindOrCreateLock lock("profiles");
  IObjectEnum* listed = nullptr;
  // A failed lookup counts as an unmapped name, so a category is made below.
  if (FAILED(map->ListIDs(userName.c_str(), &listed))) listed = nullptr;
  if (listed) {
    profileId = ObjectEnumFace::Adopt(listed).GetNext();
    return;
  }
  // The id is chosen first, so that the same value names the category and goes into the map.
  profileId = guid();
  services.CreateCategory(profileId, ArkID_UserProfiles, userName.c_str());
  HRESULT hr = map->Map(userName.c_str(), profileId);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

Interface<ICategory> UserProfileArk::GetProfileArk() {
  EnsureProfile();
  if (profileId == GUID_NULL) return {};
  return services.GetCategory(profileId);
}

std::string UserProfileArk::LoginName() const {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // A user without an entry gives 0 with found left null, so both are tested.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_name)
    return {};
  // pw_name points into buffer, which ends with this call, so the name is copied.
  std::string name = found->pw_name;
  return name.size() > 256 ? name.substr(0, 256) : name;
}
