// PerUserLayout and LayoutAccessor: window and splitter layouts kept per user, as properties of a
// layout object under the user's profile category. A layout accessor reads and writes its fields
// through a stream on its property.
#pragma once

#include "Common/COM/FaceQI.h"
#include "client/PelItemFace.h"
#include "client/PropertySetFace.h"
#include "client/UserProfileArk.h"
#include "platform/com/stream.h"

class PerUserLayout {
 public:
  explicit PerUserLayout(const GUID& layoutId) : layoutId(layoutId) {}

  // The layout object: opened, or made with the layout id, in the category ArkID_UserLayouts
  // under the user's profile category (made when missing). Empty when it cannot be had.
  PelItemFace GetLayoutObject();

  GUID layoutId;
  UserProfileArk profile;
};

class LayoutAccessor {
 public:
  LayoutAccessor(const GUID& propID, PerUserLayout& owner) : propID(propID), owner(owner) {}
  virtual ~LayoutAccessor() = default;

  // The stream of the layout's property, opened once and put at its start; NULL (without a
  // report) when the property does not exist yet. No reference is added.
  IStream* GetReadStream();
  // The same, the property made when missing.
  IStream* GetWriteStream();

  // Read and write the layout's fields through the streams.
  virtual void Read() = 0;
  virtual void Write() = 0;

 protected:
  GUID propID;
  PerUserLayout& owner;
  PropertySetFace set;
  FaceQI<IStream> stream;
  bool dirty = true;

 private:
  IStream* Open(bool create);
};
