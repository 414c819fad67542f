// The HTML button's content page (dialog 103, "Content"): the button type as a group of radio
// buttons and the HTML in a multi-line edit, bound to the ButtonType and Content properties.
#pragma once

#include <string>

#include "htmlkit/MarkupKnob/KnobPropertyPage.h"

class KnobContentPage final : public KnobPropertyPage {
 public:
  KnobContentPage();

 protected:
  void ReadProperties() override;
  // Writes the properties that differ from those read.
  HRESULT WriteProperties() override;
  void DoDataExchange(DataExchange& dx) override;
  BOOL OnPageCommand(UINT id, int code) override;

 private:
  int type_ = kKnobRadio;
  std::string content_;
  int readType_ = kKnobRadio;
  std::string readContent_;
};
