/*
 * Keeps one ResourceTable per module in a process-wide map and answers lookups of strings,
 * pictures, menus, dialogs and raw data by module and id. Registration goes through
 * ModuleResources, which makes a missing table; the lookups go through TableOf, which never makes
 * one, so an unknown module and an unknown id both read as not found. The lock covers finding the
 * table but not its contents, so a table must be filled before other threads read it. Pictures are
 * stored as sources and decoded anew at each load.
 */
#include "platform/ui/resources.h"

#include <QIcon>
#include <QImage>
#include <mutex>

#include "platform/ui/control_text.h"

// Like the other setters, replaces an earlier entry with the same id and returns the table so that
// calls can be chained.
ResourceTable& ResourceTable::String(UINT id, std::string text) {
  strings_[id] = std::move(text);
  return *this;
}

ResourceTable& ResourceTable::Toolbar(UINT id, WORD imageWidth, WORD imageHeight,
                                      const std::vector<WORD>& ids) {
  return Data(id, RT_TOOLBAR,
              ToolbarResourceBytes(ToolbarResource{1, imageWidth, imageHeight, ids}));
}

ResourceTable& ResourceTable::Bitmap(UINT id, ImageSource source) {
  bitmaps_[id] = std::move(source);
  return *this;
}

ResourceTable& ResourceTable::Icon(UINT id, ImageSource source) {
  icons_[id] = std::move(source);
  return *this;
}

ResourceTable& ResourceTable::Menu(UINT id, std::vector<MenuItemTemplate> items) {
  menus_[id] = std::move(items);
  return *this;
}

ResourceTable& ResourceTable::Dialog(UINT id, DialogTemplate dialog) {
  dialogs_[id] = std::move(dialog);
  return *this;
}

// The key pairs type with id, so resources of different types may share an id.
ResourceTable& ResourceTable::Data(UINT id, UINT type, std::string bytes) {
  data_[{type, id}] = std::move(bytes);
  return *this;
}

namespace {

// The pointer refers into the map itself: adding other ids leaves it valid, while setting the same
// id again changes what it points to.
template <class Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::mutex modulesMutex;
// The map is made on first use, so registrations that run during static initialisation find it
// ready, and it is never destroyed, so lookups during exit still work.
std::map<HINSTANCE, std::unique_ptr<ResourceTable>>& Modules() {
  static auto* modules = new std::map<HINSTANCE, std::unique_ptr<ResourceTable>>;
  return *modules;
}

// The pointer may be used after the lock is released because tables sit behind unique_ptr and are
// never erased from the map.
const ResourceTable* TableOf(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(modulesMutex);
  auto it = Modules().find(module);
  return it == Modules().end() ? nullptr : it->second.get();
}

void PutWord(std::string* out, WORD value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

// The casts to unsigned char matter where char is signed: a low byte of 0x92 would otherwise be
// sign-extended and overwrite the high byte with 0xFF. The caller makes sure that at + 1 is inside
// the string.
WORD GetWord(const std::string& bytes, size_t at) {
  return static_cast<WORD>(static_cast<unsigned char>(bytes[at]) |
                           (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

const std::string* ResourceTable::FindString(UINT id) const { return Find(strings_, id); }
const ImageSource* ResourceTable::FindBitmap(UINT id) const { return Find(bitmaps_, id); }
const ImageSource* ResourceTable::FindIcon(UINT id) const { return Find(icons_, id); }
const std::vector<MenuItemTemplate>* ResourceTable::FindMenu(UINT id) const {
  return Find(menus_, id);
}
const DialogTemplate* ResourceTable::FindDialog(UINT id) const { return Find(dialogs_, id); }
const std::string* ResourceTable::FindData(UINT id, UINT type) const {
  return Find(data_, std::pair<UINT, UINT>{type, id});
}

ResourceTable& ModuleResources(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(modulesMutex);
  // operator[] inserts a null pointer for a new module, which the next line replaces while the
  // lock is still held.
  std::unique_ptr<ResourceTable>& table = Modules()[module];
  if (!table) table = std::make_unique<ResourceTable>();
  return *table;
}

std::string LoadStringText(HINSTANCE module, UINT id, bool* found) {
  const ResourceTable* table = TableOf(module);
  const std::string* text = table ? table->FindString(id) : nullptr;
  if (found) *found = text != nullptr;
  return text ? *text : std::string();
}

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
  bool found = false;
  const std::string text = LoadStringText(module, id, &found);
  if (!buffer || size <= 0) return 0;
  // A missing string still leaves the caller with a valid empty string in the buffer.
  if (!found) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<int>(CopyTextOut(QString::fromUtf8(text.c_str()), static_cast<WPARAM>(size),
                                      reinterpret_cast<LPARAM>(buffer)));
}

// Only themed icons use size, with 32 when it is 0 or less; XPM and file pictures come back at
// their own size, so a caller that needs exact dimensions scales the result.
QImage LoadImageSource(const ImageSource& source, int size) {
  switch (source.kind) {
    case ImageSource::Xpm:
      return source.xpm ? QImage(source.xpm) : QImage();
    case ImageSource::File:
      return QImage(QString::fromStdString(source.name));
    case ImageSource::Themed: {
      const QIcon icon = QIcon::fromTheme(QString::fromStdString(source.name));
      if (icon.isNull()) return QImage();
      const int side = size > 0 ? size : 32;
      return icon.pixmap(side, side).toImage();
    }
    default:
      return QImage();
  }
}

HBITMAP LoadBitmap(HINSTANCE module, UINT id) {
  const ResourceTable* table = TableOf(module);
  const ImageSource* source = table ? table->FindBitmap(id) : nullptr;
  return source ? BitmapFromImage(LoadImageSource(*source)) : nullptr;
}

HICON LoadIcon(HINSTANCE module, UINT id) {
  return reinterpret_cast<HICON>(LoadImage(module, id, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

HANDLE LoadImage(HINSTANCE module, UINT id, UINT type, int cx, int cy, UINT) {
  const ResourceTable* table = TableOf(module);
  if (!table) return nullptr;
  // Any type other than IMAGE_ICON is looked up among the bitmaps.
  const ImageSource* source = type == IMAGE_ICON ? table->FindIcon(id) : table->FindBitmap(id);
  if (!source) return nullptr;
  // A themed icon is requested at the longer side, so 16 by 24 asks for 24 and is then scaled down
  // rather than up.
  QImage image = LoadImageSource(*source, std::max(cx, cy));
  if (image.isNull()) return nullptr;
  // Scaling needs both dimensions: with cx 16 and cy 0 the picture stays as loaded. The aspect
  // ratio is not kept.
  if (cx > 0 && cy > 0 && image.size() != QSize(cx, cy))
    image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (type == IMAGE_ICON) return IconFromIcon(QIcon(QPixmap::fromImage(image)));
  return BitmapFromImage(image);
}

const std::string* FindResourceData(HINSTANCE module, UINT id, UINT type) {
  const ResourceTable* table = TableOf(module);
  return table ? table->FindData(id, type) : nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id) {
  const ResourceTable* table = TableOf(module);
  return table ? table->FindDialog(id) : nullptr;
}

// Three items give 8 header bytes plus 3 * 2, 14 in all; the id 32785 (0x8011) is stored as 0x11,
// 0x80.
std::string ToolbarResourceBytes(const ToolbarResource& toolbar) {
  std::string bytes;
  PutWord(&bytes, toolbar.version);
  PutWord(&bytes, toolbar.imageWidth);
  PutWord(&bytes, toolbar.imageHeight);
  PutWord(&bytes, static_cast<WORD>(toolbar.items.size()));
  for (WORD id : toolbar.items) PutWord(&bytes, id);
  return bytes;
}

bool ReadToolbarResource(const std::string& bytes, ToolbarResource* toolbar) {
  if (!toolbar || bytes.size() < 8) return false;
  const WORD count = GetWord(bytes, 6);
  // Both length checks come before the first write, so a failed read leaves *toolbar untouched. A
  // count of 3 needs at least 14 bytes; extra bytes at the end are ignored.
  if (bytes.size() < 8 + size_t{count} * 2) return false;
  toolbar->version = GetWord(bytes, 0);
  toolbar->imageWidth = GetWord(bytes, 2);
  toolbar->imageHeight = GetWord(bytes, 4);
  toolbar->items.clear();
  for (size_t i = 0; i < count; ++i) toolbar->items.push_back(GetWord(bytes, 8 + i * 2));
  return true;
}
