// guid: the 16-byte identity value of every object, class, interface and property, with its
// registry text form.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/guid.h"

class guid : public GUID {
 public:
  // A new GUID. When none can be made, the failure is reported (type 8, "COM interface or
  // library failure") and the value is GUID_NULL.
  guid();
  guid(const GUID& value) : GUID(value) {}
  // From the braced registry form. Other text is reported ("guid::guid("<text>"): Read failed,
  // returning 0x%08lx.", type 8, "General failure") and gives GUID_NULL.
  explicit guid(std::string_view text);

  // The registry form: 38 characters, braced, upper case.
  std::string AsString() const;
  operator std::string() const { return AsString(); }

  // Comparison is GUID's: equal when all 16 bytes (all four 32-bit words) are.
};
