// Stringer: string properties of one stored object, through its string handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Common/COM/Interface.h"
#include "Common/COM/RefCounted.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/TypedHandlers.h"

class Stringer : public RefCounted {
 public:
  // The object with that id, opened at once (nothing for GUID_NULL).
  explicit Stringer(const GUID& id);
  // An object that is open already.
  explicit Stringer(IPelItem* item);

  // Opens the object when it is not and the id is not GUID_NULL; whether it is open.
  bool BindObject();
  // Aggregates the object's string handler when none is held; whether one is held.
  bool BindConverter();
  // Writes the text into the property; true on success.
  bool Write(const GUID& propID, std::string_view text);
  // The property's text; empty when the object or the property is missing.
  std::string Read(const GUID& propID);

  // The local time (seconds since 1970) by strftime's format, at most 128 bytes; empty when it
  // cannot be converted.
  static std::string FormatTime(int64_t time, const char* format);
  // The default name of a page or clip: HtmlClipText::HtmlExcerpt of the HTML.
  static std::string HtmlExcerpt(std::string_view html);

  GUID id;
  Interface<IPelItem> object;
  Interface<IStringHandler> handler;
};
