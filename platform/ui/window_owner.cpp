#include "platform/ui/window_owner.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void KeepWithModalWindow(QWidget* window) {
  QWindow* modal = QGuiApplication::modalWindow();
  QWindow* own = window ? window->windowHandle() : nullptr;
  if (!modal || !own || modal == own || own->transientParent()) return;
  // The active window when the modal window lets it take input (the modal window itself, or a
  // window of its own such as a wizard it started), so the new window shows above it.
  QWindow* owner = modal;
  if (QWindow* active = QGuiApplication::focusWindow();
      active && active != own && modal->isAncestorOf(active, QWindow::IncludeTransients))
    owner = active;
  own->setTransientParent(owner);
}

void ActivateOwnerOf(QWidget* window) {
  if (!window || !window->isWindow() || !window->isActiveWindow()) return;
  QWindow* owner = nullptr;
  if (QWidget* parent = window->parentWidget())
    owner = parent->window()->windowHandle();
  else if (QWindow* own = window->windowHandle())
    owner = own->transientParent();
  if (owner && owner->isVisible()) owner->requestActivate();
}
