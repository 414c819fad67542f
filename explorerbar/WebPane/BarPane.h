// BarPane: the one child window the band puts into the web host's side bar. With the band's
// session open it shows the tree face over the annotation control, stacked in a splitter (80 % to
// 20 % at the start, the ratio kept on resizing); without it, the notice that no database is
// available. Which of the two it shows is settled when its window is made. It passes the host's
// commands to the tree face.
#pragma once

#include "Common/UI/FrameSplitter.h"
#include "browser/TreePane/AnnotationPane.h"
#include "explorerbar/WebPane/BarTreeFace.h"
#include "explorerbar/WebPane/NoDatabaseForm.h"
#include "platform/com/variant.h"
#include "platform/ui/window.h"

class TheBar;

class BarPane final : public Window {
 public:
  BarPane() = default;
  ~BarPane() override;

  // Makes the window; its creation builds the face the session flag chooses.
  BOOL CreatePane(DWORD style, const RECT& rect, HWND parent, UINT id);
  // Before the window is made: the band (for the tree face's site) and whether its session is
  // open (TRUE until told otherwise).
  void AttachBand(TheBar* band);
  void SetSessionOpen(bool open) { sessionOpen_ = open; }
  bool SessionOpen() const { return sessionOpen_; }

  // The band's site changed: the tree face hands it to its hosted controls.
  void SiteChanged();
  // The band is closed: the tree face stops listening to the browser.
  void StopListening();
  // Once, at the first show, after the band sized the pane: the tree face gets its controls, the
  // splitter lays them out and the splitter's own share of the height is measured.
  void FirstShowLayout();
  // The host's commands, for the tree face while the session is open; S_OK in every case.
  HRESULT Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out);
  // Whether a key for a window inside the pane moved the focus the way a dialog does.
  bool HandlesDialogKey(MSG* msg);

  // What tests look at.
  FrameSplitter& Splitter() { return splitter_; }
  BarTreeFace& Tree() { return tree_; }
  AnnotationPane& Annotation() { return annotation_; }
  NoDatabaseForm& Notice() { return notice_; }
  int Overhead() const { return overhead_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCreate();
  void OnShow(bool show);
  void OnSize(int cx, int cy);
  // The child that the pane shows, when it exists and is visible.
  bool FaceVisible() const;

  int nextChildId_ = 10;
  FrameSplitter splitter_;
  int overhead_ = 0;
  bool sessionOpen_ = true;
  bool created_ = false;
  BarTreeFace tree_;
  AnnotationPane annotation_;
  NoDatabaseForm notice_;
};

