// The registry error: what was being done, the error code and its text, and the site of the
// failing call.
#pragma once

#include <string>

#include "Common/AppError.h"

class RegKeyError : public AppError {
 public:
  // The message "Accessing the registry failed while <action> (error="<text>", at
  // "<file>":<line>)". With systemCode set, the code is a system error code (or an HRESULT) and the
  // text is the system's; otherwise the code is internal: 0 is "Failed to close key".
  RegKeyError(std::string action, DWORD code, BOOL systemCode, const char* file, long line);
  // The form without a site: "Accessing the registry failed while <action> (error="<text>")".
  RegKeyError(std::string action, DWORD code, BOOL systemCode);

  // Shows the message in a message box of the given type; returns the box's answer.
  int ReportError(UINT type = MB_OK, UINT messageId = 0) const override;

  const std::string& Action() const { return action_; }
  DWORD Code() const { return code_; }
  BOOL IsSystemCode() const { return systemCode_; }

  // The error text of a code (see the constructor).
  static std::string ErrorText(DWORD code, BOOL systemCode);

 private:
  std::string action_;
  DWORD code_;
  BOOL systemCode_;
};
