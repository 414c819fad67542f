// The HTML button's attributes page (dialog 100, "Border Style"): the border style, the background
// colour type and the size constraint as groups of radio buttons, bound to the BorderStyle,
// BackGroundColorType and sizeConstraint properties, with a preview of the border on the page's
// colour. "pick color" chooses that colour (the button face's at first) and selects "Static:";
// the colour stays with the page, as the control has no property for it.
#pragma once

#include "htmlkit/MarkupKnob/KnobEdgePreview.h"
#include "htmlkit/MarkupKnob/KnobPropertyPage.h"

class KnobAttributesPage final : public KnobPropertyPage {
 public:
  KnobAttributesPage();

  COLORREF PageColor() const { return color_; }

 protected:
  void ReadProperties() override;
  // Writes the properties that differ from those read.
  HRESULT WriteProperties() override;
  void DoDataExchange(DataExchange& dx) override;
  void OnInitPage() override;
  BOOL OnPageCommand(UINT id, int code) override;

 private:
  // The preview with the border checked now.
  void UpdatePreview();
  void PickColor();

  struct Choices {
    int border = kKnobBorderNone;
    int colorType = kKnobColorStandard;
    int sizeConstraint = kKnobFitToText;
  };
  Choices chosen_;
  Choices read_;
  COLORREF color_;
  COLORREF customColors_[16] = {};
  KnobEdgePreview preview_;
};
