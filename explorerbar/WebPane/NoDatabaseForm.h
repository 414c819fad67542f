// NoDatabaseForm: the notice that no database is available (the tree pane's template 2015, as the
// browser shows it), a form in the bar pane in place of the tree when the band has no session. Its
// button opens the product's web site in the user's web browser; the template's close button has
// nothing to close here and is hidden.
#pragma once

#include "platform/ui/form_view.h"
#include "platform/ui/images.h"

class NoDatabaseForm final : public FormView {
 public:
  NoDatabaseForm();
  ~NoDatabaseForm() override;

 protected:
  void OnInitialUpdate() override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  HICON icon_ = nullptr;
};
