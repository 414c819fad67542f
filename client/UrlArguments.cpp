/*
 * Splits a URL's query into a list of entries in the order they stand, which GetAt and Find search
 * from the head. Both return pointers without adding a reference, so a caller that keeps an entry
 * beyond the list's life must add its own.
 */
#include "client/UrlArguments.h"

#include "Common/ReportMacros.h"
#include "platform/base/unicode.h"

UrlArgument* UrlArguments::GetAt(int index) {
  if (index < 0) return nullptr;
  // GetNext moves the position on while index counts down, so index 2 is returned on the third
  // pass.
  for (POSITION at = entries.GetHeadPosition(); at; --index) {
    UrlArgument* entry = entries.GetNext(at).p;
    if (index == 0) return entry;
  }
  return nullptr;
}

UrlArgument* UrlArguments::Find(std::string_view name) {
  for (POSITION at = entries.GetHeadPosition(); at;) {
    UrlArgument* entry = entries.GetNext(at).p;
    if (EqualsNoCase(entry->name.text, name)) return entry;
  }
  return nullptr;
}

FacePtr<UrlArguments> ParseUrlArguments(std::string_view url) {
  FacePtr<UrlArguments> arguments(new UrlArguments);
  const size_t question = url.find('?');
  if (question == std::string_view::npos) return arguments;
  std::string_view rest = url.substr(question + 1);
  try {
    while (!rest.empty()) {
      const size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      // A trailing "&" leaves nothing and ends the loop: "a=1&" gives one entry, but "a=1&&b"
      // gives three.
      rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      const size_t equals = pair.find('=');
      const std::string_view name = pair.substr(0, equals);
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
      arguments->entries.AddTail(IPtr<UrlArgument>(new UrlArgument(name, value)));
    }
  } catch (...) {
    // Entries added before the exception stay in the list that is returned.
    REPORT_CAUGHT("An undescribed exception was caught parsing URL arguments.");
  }
  return arguments;
}
