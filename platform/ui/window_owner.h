// The owner of a top-level window, where the window system does not keep it as the design expects.
//
// On this desktop an application-modal window keeps input from every window that is not its own.
// A window made without an owner while a modal window is up (a modeless wizard that a modal
// dialog's button starts, a dialog run without an owner) would show and take neither keys nor
// clicks; such a window is kept above the modal window, or above the active window when that is
// one of the modal window's own, as its own (its transient parent). That window does not own it:
// the new window does not go with it, and GetParent answers NULL.
//
// When the active window hides or goes, its owner (the window it was made above, or the one it
// was kept above) becomes the active window, as users expect after a dialog closes; without a
// window manager nothing else would give the keyboard back.
#pragma once

class QWidget;

// Makes `window` (a top-level widget with a window-system window and no parent) the own of the
// modal window, or of the active window that is the modal window's own, when a modal window of
// the application is up; nothing otherwise.
void KeepWithModalWindow(QWidget* window);

// Called as the top-level widget `window` hides or goes: when it is the active window, its owner
// is activated.
void ActivateOwnerOf(QWidget* window);
