// The process's QApplication and its user-interface thread.
#pragma once

// Makes the QApplication on the calling thread when the process has none; that thread is then
// the user-interface thread, where every window lives. Call it before the thread enters the
// runtime (whose loop would otherwise make a QCoreApplication, which has no widgets). Also
// keeps a widget's window-system window its own (its siblings get none along with it), installs
// the layer's input pre-translation and, when windows appear on a real display, the
// message box of this layer in place of the text-only default (a hook a program or test set
// itself is kept). False when the process has a QCoreApplication without widgets.
bool EnsureUiApplication();

// True on the thread of the process's QApplication.
bool IsUiThread();

// True when windows are shown on a display (not the offscreen or minimal platform).
bool HasDisplay();

// Whether the environment names a platform or display to show windows on (QT_QPA_PLATFORM,
// DISPLAY or WAYLAND_DISPLAY); without one, programs with windows say so instead of making the
// QApplication, which would end the process.
bool DisplayNamed();
