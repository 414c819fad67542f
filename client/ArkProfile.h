// ArkProfile: the in-memory profile of one or more categories that a ".category" file holds and
// that the data export offers as a virtual file. Its stored form (docs/formats/category-profile.md)
// is, little-endian: the 32-bit version 1, the flags (2 for a fresh profile), two further 32-bit
// words (0), then the category list as a 32-bit count and the 16-byte GUIDs, the profile's
// category first. A fresh profile of one category is 36 bytes.
#pragma once

#include <string>

#include "Common/COM/FacePtr.h"
#include "Common/COM/Interface.h"
#include "Common/COM/RefCounted.h"
#include "platform/com/stream.h"
#include "store/interfaces/GuidCollections.h"

class ObjectFace;

class ArkProfile : public RefCounted {
 public:
  // A fresh profile (Reset) holding the category.
  explicit ArkProfile(const GUID& category);
  ~ArkProfile() override;

  // Flags 2, the two further words 0, no path, a new empty category list; clean and loaded.
  void Reset();
  // Writes the stored form at the stream's position. A failure is reported and ends the store;
  // false then.
  bool Store(IStream* stream);

  LONG flags = 2;
  LONG secondWord = 0;
  LONG thirdWord = 0;
  Interface<IGuidList> categories;
  FacePtr<ObjectFace> object;
  std::string path;
  bool loaded = true;
  bool dirty = true;
};
