// The name=value pairs of a URL's query, as the page server reads its tamsel: URLs.
#pragma once

#include <string_view>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/FacePtr.h"
#include "Common/COM/IPtr.h"
#include "Common/COM/RefCounted.h"
#include "Common/ValList.h"

class UrlArgument : public RefCounted {
 public:
  UrlArgument(std::string_view name, std::string_view value)
      : name(std::string(name)), value(std::string(value)) {}
  CoTaskString name;
  CoTaskString value;
};

class UrlArguments : public RefCounted {
 public:
  int GetCount() const { return entries.GetCount(); }
  // The entry at the position (0 is the first); NULL past the end.
  UrlArgument* GetAt(int index);
  // The first entry of that name, compared without regard to ASCII case; NULL when none.
  UrlArgument* Find(std::string_view name);

  ValList<IPtr<UrlArgument>> entries;
};

// The text after the first "?" split at each "&" into pairs, each split at its first "=" (a pair
// without "=" is all name with an empty value). Names and values are kept exactly as they stand:
// nothing is decoded or trimmed, and empty pairs give entries with empty names. A URL without
// "?" gives an empty list.
FacePtr<UrlArguments> ParseUrlArguments(std::string_view url);
