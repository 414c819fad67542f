// ItemInfo: what the picker's tree keeps of each item (a category or an object of the database),
// and the short form of it that names an item ({id, kind}).
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "store/interfaces/ResourceHandlers.h"

// What an item stands for.
enum ItemKind : LONG {
  kKindNone = 0,  // the root record before it is filled
  kKindObject = 1,
  kKindCategory = 2,
};

// The type of an item: categories are 1; objects by what they wrap.
enum ItemType : LONG {
  kTypeUnknown = 0,
  kTypeCategory = 1,
  kTypeWebClipping = 2,
  kTypeNoFile = 3,     // no file path
  kTypeImageFile = 4,  // jpg, jpeg, gif, png
  kTypeOtherFile = 5,
  kTypeXmlFile = 6,  // xml, xsl, cfx, xslt, svg
};

struct ItemIdRecord {
  GUID id = GUID_NULL;
  LONG kind = kKindNone;
};

struct ItemInfo {
  GUID id = GUID_NULL;
  LONG kind = kKindNone;
  std::string name;
  LONG type = kTypeUnknown;
  bool hasChildren = false;  // the category holds objects (kept, not drawn)
  bool rightsKnown = false;  // the item carries suggested rights: `rights` holds them
  SuggestedRights rights{};
  GUID iconId = GUID_NULL;  // the resource id of the item's own icon
  int image = -1;           // the own icon's index in the image list, -1 until looked up

  ItemIdRecord IdRecord() const { return ItemIdRecord{id, kind}; }
  // Whether the item allows what the rights bits name: always when its rights are not known.
  bool Allows(LONG bits) const { return !rightsKnown || (rights.rights & bits) != 0; }
};
