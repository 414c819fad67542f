/*
 * Turns a resource id into a shared icon. Lookup gets the location text from source_, splits it
 * into path and index, has the file decoded through Qt and keeps the holder in icons_, so later
 * lookups of the id skip all of this. A resource without a usable icon is kept too, as a holder of
 * a null icon.
 */
#include "client/IconCache.h"

#include <sys/stat.h>

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <cstdlib>

#include "Common/PathText.h"
#include "platform/base/unicode.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// The kinds of picture file an icon may come from.
bool IsPictureFile(const std::string& path) {
  const std::string extension = ToLowerAscii(PathText::GetExtension(path));
  for (const char* kind : {"png", "xpm", "svg", "ico", "bmp", "gif", "jpg", "jpeg"})
    if (extension == kind) return true;
  return false;
}

}  // namespace

IconHolder::~IconHolder() {
  if (icon_) DestroyIcon(icon_);
}

IconCache::IconCache()
    : source_([map = std::make_shared<ResourceProperty>(ArkID_ResourceMap)](const GUID& id) {
        // The captured shared_ptr keeps the one table alive as long as source_ or a copy of it.
        return map->GetResourceLocation(id);
      }) {}

std::shared_ptr<IconHolder> IconCache::Lookup(const GUID& resourceId) {
  auto found = icons_.find(resourceId);
  if (found != icons_.end()) return found->second;
  std::shared_ptr<IconHolder> holder;
  try {
    const ResourceProperty::Location location = source_(resourceId);
    HICON icon = nullptr;
    if (location.succeeded && !location.location.empty())
      icon = LoadIconFile(SplitLocation(location.location));
    holder = std::make_shared<IconHolder>(icon);
  } catch (...) {
    // Not stored in icons_, so the next lookup of the id tries again, unlike an ordinary miss.
    return std::make_shared<IconHolder>();
  }
  icons_[resourceId] = holder;
  return holder;
}

IconCache::IconPlace IconCache::SplitLocation(const std::string& location) {
  IconPlace place;
  const size_t comma = location.rfind(',');
  if (comma == std::string::npos) {
    place.path = location;
    return place;
  }
  place.path = location.substr(0, comma);
  // "/a/b.ico,2" gives "/a/b.ico" and 2; text after the comma that is no number gives 0.
  place.index = std::strtol(location.c_str() + comma + 1, nullptr, 10);
  return place;
}

HICON IconCache::LoadIconFile(const IconPlace& place) {
  if (!IsPictureFile(place.path)) return nullptr;
  struct stat info {};
  if (stat(place.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  QImageReader reader(QString::fromStdString(place.path));
  // An index of 0 or below reads without a jump; one that cannot be reached falls back to image 0.
  if (place.index > 0 && !reader.jumpToImage(static_cast<int>(place.index))) reader.jumpToImage(0);
  const QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return IconFromIcon(QIcon(QPixmap::fromImage(image)));
}
