// UserProfileArk: the current user's profile category under "User Profiles", found through the
// map from user names to profile categories that "User Profiles" carries, and made on first
// need. Per-user data (window layouts) is kept under it. Missing categories give empty faces;
// nothing throws.
#pragma once

#include <string>

#include "Common/COM/FaceQI.h"
#include "Common/COM/Interface.h"
#include "client/PelServices.h"
#include "store/interfaces/StringToGuidMap.h"

class UserProfileArk {
 public:
  virtual ~UserProfileArk() = default;

  // The map of "User Profiles"; when that category is missing the stock tree is made first (once
  // per call, reported). Empty when it cannot be had.
  FaceQI<IStringToGuidMap> GetProfileMap();
  // Makes the profile id known: the category mapped to the user's name, or a new one made under
  // "User Profiles" and mapped. Two processes that ask at once get the same category.
  void EnsureProfile();
  // The profile category; empty when it cannot be found or made.
  Interface<ICategory> GetProfileArk();

  std::string userName;  // the name the profile is mapped under; the login name, or "Default"
  GUID profileId = GUID_NULL;
  PelServices services;

 protected:
  // The login name of the current user; empty when there is none.
  virtual std::string LoginName() const;
};
