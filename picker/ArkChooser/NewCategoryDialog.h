// The New category dialog: asks for the name of a category about to be made, with a prompt that
// tells where it goes. Modal; "Create it" ends it with IDOK, "Cancel" with IDCANCEL.
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

class NewCategoryDialog final : public Dialog {
 public:
  // underName: the name of the category it goes into; NULL for the top level.
  explicit NewCategoryDialog(const std::string* underName);
  ~NewCategoryDialog() override;

  // The default name ("Category " and the local date and time), then what was entered.
  std::string name;
  // The prompt's HTML.
  const std::string& Prompt() const { return prompt_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  std::string prompt_;
  HICON icon_ = nullptr;
};
