#include "store/AttributeHost/ElementNames.h"

std::u16string ElementNameOf(const GUID& id) {
  char text[38];
  GuidToText(id, text);
  // Characters 1 to 30: the braces gone, cut to 30.
  return std::u16string(text + 1, text + 31);
}
