// The framework's exception base. Components throw its subclasses by value and catch them by
// reference; GetErrorMessage gives the text that reports and message boxes show.
#pragma once

#include <cstring>

#include "platform/base/messagebox.h"
#include "platform/base/types.h"

class CException {
 public:
  virtual ~CException() = default;

  // Copies at most maxChars - 1 characters of the text and a terminator into buffer; FALSE when
  // there is no text. *helpContext, when asked for, is set to 0.
  virtual BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maxChars) buffer[0] = '\0';
    return FALSE;
  }

  // Shows the text in a message box of the given type; returns the box's answer.
  virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const {
    char text[1000];
    if (!GetErrorMessage(text, sizeof text)) {
      (void)messageId;
      std::strcpy(text, "No error message is available.");
    }
    return MessageBox(nullptr, text, nullptr, type);
  }

  // Kept for code written in the heap-pointer style; a no-op for exceptions caught by reference.
  void Delete() const {}

 protected:
  static BOOL CopyText(const char* text, char* buffer, UINT maxChars) {
    if (!buffer || maxChars == 0) return FALSE;
    std::strncpy(buffer, text, maxChars - 1);
    buffer[maxChars - 1] = '\0';
    return TRUE;
  }
};

// Thrown when memory runs out; reports take a road of their own that allocates nothing.
class CMemoryException : public CException {
 public:
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override {
    if (helpContext) *helpContext = 0;
    return CopyText("Out of memory.", buffer, maxChars);
  }
};
