// What the HTML button's two property pages share: the controls they edit are the objects that
// answer DMarkupKnob; properties are read from the first and written to each.
#pragma once

#include <functional>
#include <string>

#include "Common/UI/OlePropertyPage.h"
#include "htmlkit/interfaces/MarkupKnob.h"

class KnobPropertyPage : public OlePropertyPage {
 public:
  // titleString: the page's title in the library's string table.
  KnobPropertyPage(const DialogTemplate* tmpl, UINT titleString);

 protected:
  // The first object that is an HTML button; empty when none is.
  Face<DMarkupKnob> FirstKnob() const;
  // Calls `put` on every object that is an HTML button; the first failure, else S_OK.
  HRESULT PutToEach(const std::function<HRESULT(DMarkupKnob*)>& put) const;
};
