// Screenshots and counting their pixels, for the tests that prove what a window drew.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace tamsel::testing {

// The whole screen as the display has it.
inline QImage ScreenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Keeps the picture as `name` in the build's test-output folder, for a person to look at.
inline void SaveToTestOutput(const QImage& shot, const std::string& name) {
  const std::string folder = BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
}

// The widget's area on the screen.
inline QRect ScreenArea(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// How many pixels of the area are near the colour (the red, green and blue differences summed
// below `tolerance`).
inline int CountNear(const QImage& shot, const QRect& area, QColor colour, int tolerance = 40) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
              std::abs(pixel.blue() - colour.blue()) <
          tolerance)
        ++count;
    }
  return count;
}
inline int CountNear(const QImage& shot, const QWidget* widget, QColor colour) {
  return CountNear(shot, ScreenArea(widget), colour);
}

// How many pixels of the area, or of the widget's area, are dark (text and lines).
inline int CountDark(const QImage& shot, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.pixelColor(x, y).lightness() < 110) ++count;
  return count;
}
inline int CountDark(const QImage& shot, const QWidget* widget) {
  return CountDark(shot, ScreenArea(widget));
}

}  // namespace tamsel::testing
