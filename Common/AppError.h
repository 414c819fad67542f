// The application's own framework exceptions that carry a message: AppError and its quiet form.
// Thrown by value, caught by reference (const AppError&, or const CException&).
#pragma once

#include <string>
#include <utility>

#include "platform/base/exception.h"

class AppError : public CException {
 public:
  // FALSE when the message is empty; otherwise the message, cut to the buffer, and TRUE.
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override {
    if (message_.empty()) return CException::GetErrorMessage(buffer, maxChars, helpContext);
    if (helpContext) *helpContext = 0;
    return CopyText(message_.c_str(), buffer, maxChars);
  }
  int ReportError(UINT type = MB_OK, UINT messageId = 0) const override = 0;

  const std::string& Message() const { return message_; }

 protected:
  AppError() = default;
  explicit AppError(std::string message) : message_(std::move(message)) {}
  void SetMessage(std::string message) { message_ = std::move(message); }

 private:
  std::string message_;
};

// An error that has been dealt with already: it has no text, shows nothing, and handlers catch
// it without any report.
class QuietError : public AppError {
 public:
  int ReportError(UINT = MB_OK, UINT = 0) const override { return 0; }
};
