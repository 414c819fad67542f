#include "htmlkit/LinkDesk/ResourceLocator.h"

#include <string>

#include "Common/COM/UrlHandler.h"
#include "platform/base/messagebox.h"

namespace {

// Whether the request starts with a URL scheme ("name:").
bool HasScheme(const std::string& request) {
  size_t colon = request.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = request[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
    if (!letter && !other) return false;
  }
  return true;
}

}  // namespace

HRESULT ResourceLocator::Locate(LPCSTR request) {
  std::string text = request ? request : "";
  // A web address or document URL opens through the system's URL rules, which refuse programs
  // and unknown schemes; every other request is shown.
  if (HasScheme(text) && UrlHandler(text).Launch()) return S_OK;
  std::string message = "Fielded url request: " + text;
  MessageBox(nullptr, message.c_str(), "", MB_OK);
  return S_OK;
}
