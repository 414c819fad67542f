// MarkupKnob, the HTML button: a control that shows a piece of HTML, optionally as a radio button,
// a check box or a push button. Hosts embed it by class id (platform/ui/control_embedding.h),
// drive it through IMarkupKnob or its property interface DMarkupKnob, and hear of clicks through
// an IMarkupKnobSink they hand in or through the DMarkupKnobEvents connection point. Dialog
// templates give its stored properties as initialisation bytes (htmlkit/MarkupKnob/KnobState.h);
// its two property pages set them in the property frame (platform/ui/property_frame.h).
#pragma once

#include "platform/com/unknown.h"

// Button types.
constexpr SHORT kKnobNone = 0;
constexpr SHORT kKnobRadio = 1;
constexpr SHORT kKnobCheck = 2;
constexpr SHORT kKnobPush = 3;

// Border styles: the edge drawn round the content.
constexpr SHORT kKnobBorderNone = 0;
constexpr SHORT kKnobBorderRaised = 1;
constexpr SHORT kKnobBorderSunken = 2;
constexpr SHORT kKnobBorderEtched = 3;
constexpr SHORT kKnobBorderBump = 4;

// Background colour types.
constexpr SHORT kKnobColorStandard = 0;  // the button face
constexpr SHORT kKnobColorLighter = 1;   // the button face lightened by 20
constexpr SHORT kKnobColorStatic = 2;    // left as it is

// Size constraints.
constexpr SHORT kKnobFreeSize = 0;        // the control keeps the size it is given
constexpr SHORT kKnobFitToText = 1;       // as tall as its text, no wider than it
constexpr SHORT kKnobKeepLineLayout = 2;  // as wide as the line recorded as widest

// Implemented by hosts.
struct IMarkupKnobSink : IUnknown {
  // button is always 1; shift has bit 0 Shift, bit 1 Ctrl, bit 2 Alt; x, y in control pixels.
  virtual HRESULT MouseDown(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT MouseUp(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  // The answer is not used.
  virtual HRESULT Click() = 0;
};
TAMSEL_INTERFACE(IMarkupKnobSink, "{13A06721-0A20-11D2-9598-00006E248512}")

// What a host hands DMarkupKnob::SetButtonSink: told of every click.
struct IMarkupKnobButtonSink : IUnknown {
  virtual HRESULT Notify() = 0;
};
TAMSEL_INTERFACE(IMarkupKnobButtonSink, "{491EEBE5-45F6-46DD-A262-5A79C50743D3}")

// The control's own interface. Every method answers E_UNEXPECTED after reporting an exception.
struct IMarkupKnob : IUnknown {
  // *out: a copy of the content allocated with CoTaskMemAlloc (the caller frees it).
  virtual HRESULT GetContent(LPSTR* out) = 0;
  // Stores the HTML; a changed text is formatted again and, under constraint 1 or 2, the control
  // sizes itself to it. Plain text is not wrapped here.
  virtual HRESULT SetContent(LPCSTR html) = 0;
  // Holds the sink (one reference) in place of the previous one; NULL removes it.
  virtual HRESULT SetEventSink(IMarkupKnobSink* sink) = 0;
  // Kept (one reference), not used.
  virtual HRESULT SetResourceHandler(IUnknown* handler) = 0;
  virtual HRESULT SetBorderStyle(SHORT style) = 0;
  virtual HRESULT SetChecked(BOOL checked) = 0;
  // S_OK when checked, S_FALSE when not.
  virtual HRESULT IsChecked() = 0;
  virtual HRESULT SetEnabled(BOOL enabled) = 0;
  // A background colour type (kKnobColor...).
  virtual HRESULT SetBackColor(SHORT colorType) = 0;
  virtual HRESULT Reserved12() = 0;
  // The button type itself (0 to 3), not a status.
  virtual LONG GetButtonType() = 0;
};
TAMSEL_INTERFACE(IMarkupKnob, "{13A06720-0A20-11D2-9598-00006E248512}")

// The control's properties and methods for hosts and scripts. Getters of strings give a
// CoTaskMemAlloc copy.
struct DMarkupKnob : IUnknown {
  virtual HRESULT get_ButtonType(SHORT* out) = 0;
  virtual HRESULT put_ButtonType(SHORT type) = 0;
  virtual HRESULT get_Content(LPSTR* out) = 0;
  virtual HRESULT put_Content(LPCSTR html) = 0;
  virtual HRESULT get_Checked(BOOL* out) = 0;
  virtual HRESULT put_Checked(BOOL checked) = 0;
  virtual HRESULT get_BackGroundColorType(SHORT* out) = 0;
  virtual HRESULT put_BackGroundColorType(SHORT type) = 0;
  virtual HRESULT get_sizeConstraint(SHORT* out) = 0;
  virtual HRESULT put_sizeConstraint(SHORT constraint) = 0;
  // Holds the sink's IMarkupKnobButtonSink (one reference) in place of the previous one; NULL, or
  // an object without that interface, removes it. TRUE.
  virtual BOOL SetButtonSink(IUnknown* sink) = 0;
  virtual HRESULT get_Enabled(BOOL* out) = 0;
  virtual HRESULT put_Enabled(BOOL enabled) = 0;
  virtual HRESULT get_Caption(LPSTR* out) = 0;
  virtual HRESULT put_Caption(LPCSTR caption) = 0;
  virtual HRESULT get_BorderStyle(SHORT* out) = 0;
  virtual HRESULT put_BorderStyle(SHORT style) = 0;
  // Shows the control's about box modally.
  virtual HRESULT AboutBox() = 0;
};
TAMSEL_INTERFACE(DMarkupKnob, "{882AAC12-7C96-11D0-ACF1-0000E80DAD52}")

// The control's events, to the sinks advised on its connection point.
struct DMarkupKnobEvents : IUnknown {
  virtual HRESULT Click() = 0;
  virtual HRESULT MouseDown(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT MouseUp(SHORT button, SHORT shift, LONG x, LONG y) = 0;
};
TAMSEL_INTERFACE(DMarkupKnobEvents, "{882AAC13-7C96-11D0-ACF1-0000E80DAD52}")

inline constexpr CLSID CLSID_MarkupKnob = MakeGuid("{882AAC14-7C96-11D0-ACF1-0000E80DAD52}");
// Its property pages, in the order the control lists them (ISpecifyPropertyPages): the content
// page (button type and HTML) and the attributes page (border, background, size constraint).
inline constexpr CLSID CLSID_MarkupKnobContentPage =
    MakeGuid("{882AAC1A-7C96-11D0-ACF1-0000E80DAD52}");
inline constexpr CLSID CLSID_MarkupKnobAttributesPage =
    MakeGuid("{882AAC15-7C96-11D0-ACF1-0000E80DAD52}");
