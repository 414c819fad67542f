// The main frame's layout records, kept per user in the database (PerUserLayout): the window's
// normal rectangle and show state (WindowLayout, 20 bytes) and one splitter position
// (SplitterLayout, 13 bytes). docs/formats/browser-layout.md describes both.
#pragma once

#include "client/PerUserLayout.h"
#include "platform/ui/window_types.h"

// The layout object of the browser's frame and its records' properties.
inline constexpr GUID kFrameLayoutObject = MakeGuid("{3E7808A9-5C6A-4F5B-A9A8-D309D904179A}");
inline constexpr GUID PropID_FrameWindowLayout = MakeGuid("{5DB02C21-07BF-4947-A56C-5A987DF8B03F}");
inline constexpr GUID PropID_FrameColumnWidth = MakeGuid("{5DB79C3D-F578-47F7-B7EF-A8191722F027}");
inline constexpr GUID PropID_FrameTreeHeight = MakeGuid("{3B09290E-A008-4636-9272-0C2CA109E65C}");

class WindowLayout : public LayoutAccessor {
 public:
  WindowLayout(PerUserLayout& owner, const GUID& propID) : LayoutAccessor(propID, owner) {
    dirty = false;
  }

  // Stores the rectangle; dirty only when it differs from the stored one.
  void SetRect(LONG left, LONG top, LONG right, LONG bottom);
  // An absent record leaves the defaults; a record that cannot be read is cut to nothing (and
  // the defaults stay). Nothing throws.
  void Read() override;
  // Only a dirty record is written; a failed write is cut to nothing. Nothing throws.
  void Write() override;
  bool Dirty() const { return dirty; }

  RECT rect{0, 0, 0, 0};
  LONG show = 1;
};

class SplitterLayout : public LayoutAccessor {
 public:
  SplitterLayout(PerUserLayout& owner, const GUID& propID) : LayoutAccessor(propID, owner) {
    dirty = false;
  }

  // Sets present and position, dirty when either changed.
  void SetPosition(LONG newPosition);
  void Read() override;
  void Write() override;

  BYTE present = 1;
  LONG position = 0;
  LONG extra[2] = {0, 0};  // carried through
};
