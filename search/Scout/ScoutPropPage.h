// ScoutPropPage: the search control's property page, "General" (template 200): one line of text,
// since the control has no properties to set.
#pragma once

#include "Common/UI/DialogPropertyPage.h"
#include "search/Scout/ScoutResources.h"

class ScoutPropPage final : public DialogPropertyPage {
 public:
  ScoutPropPage() : DialogPropertyPage(&scout::PropPageTemplate(), "General") {}
};
