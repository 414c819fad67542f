#include "platform/ui/window_table.h"

#include <QWidget>
#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace ui_table {
namespace {

struct Entry {
  Window* window = nullptr;
  QWidget* widget = nullptr;
  std::vector<PreTranslator*> translators;
};

std::mutex mutex;
std::unordered_map<HWND, Entry>& Handles() {
  static auto* handles = new std::unordered_map<HWND, Entry>;
  return *handles;
}
std::unordered_map<const QWidget*, HWND>& Widgets() {
  static auto* widgets = new std::unordered_map<const QWidget*, HWND>;
  return *widgets;
}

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
  std::vector<PreTranslator*> attached = std::move(it->second.translators);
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
  for (; widget; widget = widget->parentWidget()) {
    auto it = Widgets().find(widget);
    if (it != Widgets().end()) return it->second;
  }
  return nullptr;
}

bool Attach(HWND hwnd, PreTranslator* translator) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  if (it == Handles().end() || !translator) return false;
  auto& list = it->second.translators;
  if (std::find(list.begin(), list.end(), translator) != list.end()) return false;
  list.push_back(translator);
  return true;
}

bool Detach(HWND hwnd, PreTranslator* translator) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  if (it == Handles().end()) return false;
  auto& list = it->second.translators;
  auto found = std::find(list.begin(), list.end(), translator);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

std::vector<PreTranslator*> AttachedTo(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? std::vector<PreTranslator*>{} : it->second.translators;
}

std::vector<HWND> ChildWindows(const QWidget* widget) {
  std::vector<HWND> out;
  if (!widget) return out;
  std::lock_guard<std::mutex> lock(mutex);
  CollectChildren(widget, &out);
  return out;
}

}  // namespace ui_table
