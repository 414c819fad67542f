// A popup window: a frameless tool window above the others that shows HTML on the tooltip
// colour, draws its own frame (an info box has a title bar with a close box), sizes itself to its
// text and closes by the rules of its style. It belongs to the popup manager, which it asks to
// close it.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "descriptor/HtmlPane/HtmlPane.h"
#include "platform/ui/window.h"

class PopupManager;

// Where a point of a popup lies, as its frame's hit test answers.
enum class PopupHit {
  kClient,
  kCloseBox,
  kTopLeft,
  kBottomLeft,
  kBottomRight,
  kTopRight,
  kTop,
  kCaption,
  kBottom,
  kRight,
  kLeft
};

// The hit test of a popup window of width by height pixels with a caption band of captionHeight
// (0 for none) and, when closeBox, a close box at the top right; x, y in window pixels.
PopupHit HitTestPopup(int width, int height, int captionHeight, bool closeBox, int x, int y);

class PopupWindow final : public Window {
 public:
  PopupWindow(PopupManager* manager, LONG id, SHORT style, std::string title, std::string text,
              std::string helpRequest, IUnknown* data);
  ~PopupWindow() override;

  // Makes the window at rect (screen pixels), loads the text, sizes and places the window and
  // shows it without activating it. False when the formatter or the window cannot be made.
  bool Open(const RECT& rect);
  // New title, text (loaded as it is), help request and data; sized, placed and shown again.
  void Update(std::string title, const std::string& text, std::string helpRequest, IUnknown* data);
  // To the top of the Z order, shown without activation.
  void BringToFront();

  LONG Id() const { return id_; }
  void SetId(LONG id) { id_ = id; }
  SHORT Style() const { return style_; }
  RECT WindowRect() const;
  IUnknown* Data() const { return data_; }
  bool Topmost() const { return topmost_; }
  // The manager closes it: the window goes, and the popup no longer asks to be closed.
  void Forget();

  // What the popup's rules make of a click it captured outside itself.
  void CapturedClick();

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int Frame() const { return style_ == 1 ? 2 : 1; }
  RECT ClientRect() const;
  void Layout();
  void SizeAndPlace();
  void Paint(QPainter& painter);
  void PaintFrame(QPainter& painter);
  // Asks the manager to close the popup, once.
  void Close();
  void ShowHelp();
  void ShowMenu(POINT screen);
  void LeftDown(POINT at, POINT screen);
  void MouseMove(POINT screen);
  void LeftUp(POINT at);

  HtmlPane pane_;
  PopupManager* manager_;
  LONG id_;
  SHORT style_;
  std::string title_;
  std::string text_;
  std::string helpRequest_;
  Face<IUnknown> data_;
  bool topmost_ = true;
  bool pressingClose_ = false;
  bool clickedInside_ = false;
  int captionHeight_ = 0;
  RECT layoutRect_{0, 0, 0, 0};
  // A drag of the caption or an edge under way.
  PopupHit dragging_ = PopupHit::kClient;
  POINT dragStart_{0, 0};
  RECT dragFrom_{0, 0, 0, 0};
};
