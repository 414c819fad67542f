// IconCache: the icons of resources (icon ids of categories and objects), looked up in the global
// resource table (the resource map of ArkID_ResourceMap) once per id and kept. A location has the
// form "path,index"; only a picture file of a known kind is read as an icon, never a program or a
// library, whatever the location names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/ResourceProperty.h"
#include "platform/base/guid.h"
#include "platform/ui/images.h"

// One icon, shared by whoever looked it up; the icon goes when the last holder lets it go.
class IconHolder {
 public:
  explicit IconHolder(HICON icon = nullptr) : icon_(icon) {}
  ~IconHolder();
  IconHolder(const IconHolder&) = delete;
  IconHolder& operator=(const IconHolder&) = delete;

  // The icon; NULL when the resource has none.
  HICON Icon() const { return icon_; }

 private:
  HICON icon_;
};

class IconCache {
 public:
  // Where locations come from: the resource map's answer for a resource id.
  using LocationSource = std::function<ResourceProperty::Location(const GUID& resourceId)>;

  // Over the global resource table.
  IconCache();
  explicit IconCache(LocationSource source) : source_(std::move(source)) {}

  // The holder of the resource's icon (its icon NULL when the resource has no location or its
  // location is no picture file); the same holder for every lookup of the id.
  std::shared_ptr<IconHolder> Lookup(const GUID& resourceId);

  // A location split at its last comma: the path before it and the decimal index after it
  // (strtol's reading); without a comma the whole text and 0.
  struct IconPlace {
    std::string path;
    long index = 0;
  };
  static IconPlace SplitLocation(const std::string& location);
  // The icon of a picture file (its image `index` for a file of several, else the first); NULL
  // when the path is no regular file with a picture's extension or it cannot be read as one.
  static HICON LoadIconFile(const IconPlace& place);

 private:
  LocationSource source_;
  std::map<GUID, std::shared_ptr<IconHolder>, GuidLess> icons_;
};
