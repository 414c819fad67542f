#include "store/AttributeHost/ElementNames.h"

ElementName ElementNameOf(const GUID& id) {
  char text[38];
  GuidToText(id, text);
  // Characters 1 to 30: the braces gone, cut to 30.
  ElementName name;
  for (size_t i = 0; i < 30; ++i) name.text[i] = static_cast<unsigned char>(text[1 + i]);
  name.text[30] = 0;
  return name;
}
