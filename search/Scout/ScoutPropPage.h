// ScoutPropPage: the search control's property page, "General" (template 200): one line of text,
// since the control has no properties to set.
#pragma once

#include "Common/UI/OlePropertyPage.h"
#include "search/Scout/ScoutResources.h"

class ScoutPropPage final : public OlePropertyPage {
 public:
  ScoutPropPage() : OlePropertyPage(&scout::PropPageTemplate(), "General") {}
};
