// Resources of a deliverable: string tables, toolbars, bitmaps, icons, menus, dialog templates and
// raw data, looked up by the module and the design's ids. Each deliverable (program or component
// library) describes its own resources in its code, once:
//
//   TAMSEL_RESOURCES([](ResourceTable& r) {
//     r.String(32785, "print\nPrint the current page.");
//     r.Toolbar(2008, 16, 15, {32785, 0, 32786});
//     r.Bitmap(2008, ImageSource::Xpm(kPageCommandsXpm));
//     r.Menu(137, {{"Context", 0, 0, {{"Open a URL", 138}}}});
//   });
//
// and finds them with ThisModule() (the module whose code asks) or the handle of another module.
// Pictures are our own (XPM text compiled in, or PNG/SVG files of our own compiled in as Qt
// resources) or named icons of the freedesktop icon theme.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/module.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/images.h"

// Where a picture comes from.
struct ImageSource {
  enum Kind { None, Xpm, File, Themed };
  Kind kind = None;
  const char* const* xpm = nullptr;  // an XPM image compiled in
  std::string name;                  // a file (":/..." for a Qt resource) or a theme icon's name

  static ImageSource FromXpm(const char* const* data) { return {Xpm, data, {}}; }
  static ImageSource FromFile(std::string path) { return {File, nullptr, std::move(path)}; }
  static ImageSource FromTheme(std::string iconName) {
    return {Themed, nullptr, std::move(iconName)};
  }
};

// Menu flags (also AppendMenu's).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

// One entry of a menu template: a command (text, id), a separator (MF_SEPARATOR), or a popup
// (its entries in `popup`).
struct MenuItemTemplate {
  std::string text;
  UINT id = 0;
  UINT flags = MF_STRING;
  std::vector<MenuItemTemplate> popup = {};
};

// Resource types of raw data.
constexpr UINT RT_TOOLBAR = 241;

class ResourceTable {
 public:
  ResourceTable& String(UINT id, std::string text);
  // The toolbar layout of type RT_TOOLBAR: version 1, image width and height, command ids (0 for
  // a separator), as its stored bytes (ToolbarResource).
  ResourceTable& Toolbar(UINT id, WORD imageWidth, WORD imageHeight, const std::vector<WORD>& ids);
  ResourceTable& Bitmap(UINT id, ImageSource source);
  ResourceTable& Icon(UINT id, ImageSource source);
  ResourceTable& Menu(UINT id, std::vector<MenuItemTemplate> items);
  ResourceTable& Dialog(UINT id, DialogTemplate dialog);
  ResourceTable& Data(UINT id, UINT type, std::string bytes);

  const std::string* FindString(UINT id) const;
  const ImageSource* FindBitmap(UINT id) const;
  const ImageSource* FindIcon(UINT id) const;
  const std::vector<MenuItemTemplate>* FindMenu(UINT id) const;
  const DialogTemplate* FindDialog(UINT id) const;
  const std::string* FindData(UINT id, UINT type) const;

 private:
  std::map<UINT, std::string> strings_;
  std::map<UINT, ImageSource> bitmaps_;
  std::map<UINT, ImageSource> icons_;
  std::map<UINT, std::vector<MenuItemTemplate>> menus_;
  std::map<UINT, DialogTemplate> dialogs_;
  std::map<std::pair<UINT, UINT>, std::string> data_;
};

// The resources of a module (NULL: the program), made empty on first use. Fill them at start;
// lookups may come from any thread afterwards.
ResourceTable& ModuleResources(HINSTANCE module);

// Fills the resources of the module whose code this is, when that module is loaded.
struct ResourceRegistration {
  ResourceRegistration(HINSTANCE module, void (*fill)(ResourceTable&)) {
    fill(ModuleResources(module));
  }
};

namespace {
// One per translation unit, so ThisModule() names the module the calling code is in.
[[maybe_unused]] const char kThisModuleMarker = 0;
[[maybe_unused]] inline HINSTANCE ThisModule() { return ModuleHandleOfAddress(&kThisModuleMarker); }
}  // namespace

#define TAMSEL_RESOURCES_JOIN2(a, b) a##b
#define TAMSEL_RESOURCES_JOIN(a, b) TAMSEL_RESOURCES_JOIN2(a, b)
#define TAMSEL_RESOURCES(fill) \
  static const ResourceRegistration TAMSEL_RESOURCES_JOIN(resources_, __LINE__)(ThisModule(), fill)

// A string of the module's string table: *found (when given) tells whether it exists.
std::string LoadStringText(HINSTANCE module, UINT id, bool* found = nullptr);
// The form with a buffer: copies into it (cut to size - 1 bytes at a character boundary); the bytes
// copied, 0 when there is no such string.
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);

// A new bitmap of the module's bitmap `id` (the caller deletes it); NULL when there is none or it
// cannot be read.
HBITMAP LoadBitmap(HINSTANCE module, UINT id);
// A new icon of the module's icon `id` (the caller destroys it); NULL when there is none.
HICON LoadIcon(HINSTANCE module, UINT id);
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
// IMAGE_ICON or IMAGE_BITMAP (images.h) of the module's resource `id`, at cx by cy pixels (0:
// its own size); the caller frees it. NULL when there is none.
HANDLE LoadImage(HINSTANCE module, UINT id, UINT type, int cx, int cy, UINT flags);

// The raw bytes of a resource of `type`, or NULL.
const std::string* FindResourceData(HINSTANCE module, UINT id, UINT type);
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);

// The layout of a toolbar resource: 16-bit version, image width, image height, item count, then
// one 16-bit command id per item (0 for a separator), little-endian.
struct ToolbarResource {
  WORD version = 1;
  WORD imageWidth = 0;
  WORD imageHeight = 0;
  std::vector<WORD> items;
};
std::string ToolbarResourceBytes(const ToolbarResource& toolbar);
// Reads the bytes; false when they are shorter than the header or than its item count says.
bool ReadToolbarResource(const std::string& bytes, ToolbarResource* toolbar);

// The picture of a source, at its own size; a null image when it cannot be had.
QImage LoadImageSource(const ImageSource& source, int size = 0);
