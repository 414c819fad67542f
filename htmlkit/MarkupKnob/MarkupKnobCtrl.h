// The HTML button control: an embeddable control (platform/ui/control_embedding.h) that shows
// HTML through its HtmlPane, as a plain area or as a radio button, check box or push button; it
// sizes itself to its text, reports presses and clicks to its host's sinks, persists its
// properties (KnobState.h), lists its two property pages and copies its contents to the clipboard
// from its context menu.
#pragma once

#include <QImage>
#include <string>

#include "Common/COM/Face.h"
#include "descriptor/HtmlPane/HtmlPane.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/com/connection_point.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/control_embedding.h"
#include "platform/ui/persist_stream_init.h"
#include "platform/ui/property_pages.h"
#include "platform/ui/window.h"

class MarkupKnobCtrl;

// The control's window: hands what it lives through to the control.
class KnobWindow final : public Window {
 public:
  explicit KnobWindow(MarkupKnobCtrl* control) : control_(control) {}

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  MarkupKnobCtrl* control_;
};

class MarkupKnobCtrl final
    : public ComObject<IEmbeddedControl, IMarkupKnob, DMarkupKnob, IConnectionPointContainer,
                       IPersistStreamInit, ISpecifyPropertyPages> {
 public:
  // Creates the formatter and sets the defaults.
  MarkupKnobCtrl();

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IMarkupKnob
  HRESULT GetContent(LPSTR* out) override;
  HRESULT SetContent(LPCSTR html) override;
  HRESULT SetEventSink(IMarkupKnobSink* sink) override;
  HRESULT SetResourceHandler(IUnknown* handler) override;
  HRESULT SetBorderStyle(SHORT style) override;
  HRESULT SetChecked(BOOL checked) override;
  HRESULT IsChecked() override;
  HRESULT SetEnabled(BOOL enabled) override;
  HRESULT SetBackColor(SHORT colorType) override;
  HRESULT Reserved12() override;
  LONG GetButtonType() override;

  // DMarkupKnob
  HRESULT get_ButtonType(SHORT* out) override;
  HRESULT put_ButtonType(SHORT type) override;
  HRESULT get_Content(LPSTR* out) override;
  HRESULT put_Content(LPCSTR html) override;
  HRESULT get_Checked(BOOL* out) override;
  HRESULT put_Checked(BOOL checked) override;
  HRESULT get_BackGroundColorType(SHORT* out) override;
  HRESULT put_BackGroundColorType(SHORT type) override;
  HRESULT get_sizeConstraint(SHORT* out) override;
  HRESULT put_sizeConstraint(SHORT constraint) override;
  BOOL SetButtonSink(IUnknown* sink) override;
  HRESULT get_Enabled(BOOL* out) override;
  HRESULT put_Enabled(BOOL enabled) override;
  HRESULT get_Caption(LPSTR* out) override;
  HRESULT put_Caption(LPCSTR caption) override;
  HRESULT get_BorderStyle(SHORT* out) override;
  HRESULT put_BorderStyle(SHORT style) override;
  HRESULT AboutBox() override;

  // IConnectionPointContainer: DMarkupKnobEvents.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // IPersistStreamInit
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT InitNew() override;

  // ISpecifyPropertyPages: the content page, then the attributes page.
  HRESULT GetPages(CAUUID* pages) override;

  // From the window.
  void Paint(QPainter& painter);
  void Sized();
  void MinMaxInfo(MINMAXINFO* info) const;
  void LeftButtonDown(LPARAM at);
  void MouseMoved(LPARAM at);
  void LeftButtonUp(LPARAM at);
  void RightButtonUp(LPARAM at);
  bool KeyDown(WPARAM key);
  bool KeyUp(WPARAM key);
  void FocusChanged(bool gained);
  void Command(UINT id);
  void WindowGone();

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  ~MarkupKnobCtrl() override;

  bool Clickable() const { return buttonType_ != kKnobNone; }
  SIZE CurrentSize() const;
  void RecomputeBackground();
  // Formats the content for the content rectangle (nothing for an empty one).
  void Layout();
  // Loads the content into the formatter (string 102 when it cannot be read) and sizes to it.
  void Reformat(bool captureWidestLine);
  void RecordWidestLine();
  void SizeToContent();
  void Changed();  // modified, dirty, repaint
  void Repaint();
  void Render(QPainter& painter, const QSize& size);
  // Click to the advised sinks, then the button sink and the event sink.
  void FireClick();
  void FireMouse(bool down, LONG x, LONG y);
  void Notify();
  void LetSiteGo();

  HtmlPane pane_;
  KnobWindow window_;
  ConnectionPoint<DMarkupKnobEvents> events_;
  IControlSite* site_ = nullptr;

  RECT contentRect_{0, 0, -1, -1};
  SIZE extent_{100, 20};
  SHORT buttonType_ = kKnobRadio;
  SHORT borderStyle_ = kKnobBorderNone;
  BOOL checked_ = FALSE;
  BOOL enabled_ = TRUE;
  std::string content_;
  std::string caption_ = "MarkupKnobControl";
  SHORT colorType_ = kKnobColorStandard;
  SHORT sizeConstraint_ = kKnobFitToText;
  LONG longestLineBegin_ = 0;
  LONG longestLineEnd_ = 0;
  COLORREF backColor_ = 0;
  COLORREF lastFaceColor_ = 0;
  bool pressed_ = false;
  bool inside_ = false;
  bool focusShown_ = false;
  bool dirty_ = true;
  bool sizing_ = false;
  bool modified_ = false;
  Face<IMarkupKnobButtonSink> buttonSink_;
  Face<IMarkupKnobSink> eventSink_;
  Face<IUnknown> resourceHandler_;
  QImage cache_;
};
