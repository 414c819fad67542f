/*
 * Two maps are kept in step here: handle to Entry, and widget back to handle. Bind writes both and
 * Unbind clears both, while the lookups go through whichever key the caller has. Each function
 * outside the unnamed namespace takes the one mutex itself, and the helpers inside expect it held;
 * the mutex is not recursive, so those functions must not call one another. Lists are handed out
 * by value, so a caller can walk one while its callbacks attach or detach. The pointers are
 * borrowed: nothing here deletes them.
 */
#include "platform/ui/window_table.h"

#include <QWidget>
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace ui_table {
namespace {

struct Entry {
  Window* window = nullptr;
  QWidget* widget = nullptr;
  std::vector<PreTranslator*> translators;
  std::vector<WindowSubclass*> subclasses;
};

std::mutex mutex;
// Allocated once and not deleted, so that windows that go while static objects are being destroyed
// at exit still find a live map. Widgets() does the same.
std::unordered_map<HWND, Entry>& Handles() {
  static auto* handles = new std::unordered_map<HWND, Entry>;
  return *handles;
}
std::unordered_map<const QWidget*, HWND>& Widgets() {
  static auto* widgets = new std::unordered_map<const QWidget*, HWND>;
  return *widgets;
}

// Adds the item to a list of the handle's; false when the handle is unknown or has it already.
template <class T>
bool AddTo(HWND hwnd, T* item, std::vector<T*> Entry::*list) {
  // find rather than [], so that attaching to an unknown handle fails instead of creating an entry
  // with no window.
  auto it = Handles().find(hwnd);
  if (it == Handles().end() || !item) return false;
  auto& items = it->second.*list;
  // The same pointer twice would be called twice for one message, and one detach would leave the
  // other behind.
  if (std::find(items.begin(), items.end(), item) != items.end()) return false;
  items.push_back(item);
  return true;
}

template <class T>
bool RemoveFrom(HWND hwnd, T* item, std::vector<T*> Entry::*list) {
  auto it = Handles().find(hwnd);
  if (it == Handles().end()) return false;
  auto& items = it->second.*list;
  auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end()) return false;
  // erase keeps the order of those that remain, which SubclassesOf promises its callers.
  items.erase(found);
  return true;
}

// Depth first. An unbound widget is passed through and a bound one ends its branch: an unbound
// panel holding two bound buttons yields both buttons.
void CollectChildren(const QWidget* widget, std::vector<HWND>* out) {
  for (QObject* child : widget->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w) continue;
    auto it = Widgets().find(w);
    if (it != Widgets().end())
      out->push_back(it->second);
    else
      CollectChildren(w, out);
  }
}

}  // namespace

void Bind(HWND hwnd, Window* window, QWidget* widget) {
  std::lock_guard<std::mutex> lock(mutex);
  Entry& entry = Handles()[hwnd];
  entry.window = window;
  entry.widget = widget;
  Widgets()[widget] = hwnd;
}

std::vector<PreTranslator*> Unbind(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  if (it == Handles().end()) return {};
  // Moved out before the erase destroys the entry. The subclasses are not returned and are dropped
  // with it, so a caller that must tell them calls TakeSubclasses first.
  std::vector<PreTranslator*> attached = std::move(it->second.translators);
  // The widget serves only as a key here and is not dereferenced. This comes before the handle's
  // erase, which ends the entry it is read from.
  Widgets().erase(it->second.widget);
  Handles().erase(it);
  return attached;
}

Window* WindowOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? nullptr : it->second.window;
}

QWidget* WidgetOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? nullptr : it->second.widget;
}

Window* WindowOfWidget(const QWidget* widget) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Widgets().find(widget);
  return it == Widgets().end() ? nullptr : Handles()[it->second].window;
}

HWND NearestWindow(const QWidget* widget) {
  std::lock_guard<std::mutex> lock(mutex);
  // Starts at the widget itself, so a bound widget answers its own handle; null skips the loop.
  for (; widget; widget = widget->parentWidget()) {
    auto it = Widgets().find(widget);
    if (it != Widgets().end()) return it->second;
  }
  return nullptr;
}

bool Attach(HWND hwnd, PreTranslator* translator) {
  std::lock_guard<std::mutex> lock(mutex);
  return AddTo(hwnd, translator, &Entry::translators);
}

bool Detach(HWND hwnd, PreTranslator* translator) {
  std::lock_guard<std::mutex> lock(mutex);
  return RemoveFrom(hwnd, translator, &Entry::translators);
}

std::vector<PreTranslator*> AttachedTo(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? std::vector<PreTranslator*>{} : it->second.translators;
}

bool Subclass(HWND hwnd, WindowSubclass* subclass) {
  std::lock_guard<std::mutex> lock(mutex);
  return AddTo(hwnd, subclass, &Entry::subclasses);
}

bool Unsubclass(HWND hwnd, WindowSubclass* subclass) {
  std::lock_guard<std::mutex> lock(mutex);
  return RemoveFrom(hwnd, subclass, &Entry::subclasses);
}

std::vector<WindowSubclass*> SubclassesOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? std::vector<WindowSubclass*>{} : it->second.subclasses;
}

std::vector<WindowSubclass*> TakeSubclasses(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  // The exchange leaves an empty list in the entry: the handle stays bound, and a second call
  // returns nothing.
  return it == Handles().end() ? std::vector<WindowSubclass*>{}
                               : std::exchange(it->second.subclasses, {});
}

std::vector<HWND> ChildWindows(const QWidget* widget) {
  std::vector<HWND> out;
  if (!widget) return out;
  // The mutex covers the maps, not Qt's widget tree, which CollectChildren also reads; call this
  // on the GUI thread.
  std::lock_guard<std::mutex> lock(mutex);
  CollectChildren(widget, &out);
  return out;
}

}  // namespace ui_table
