#include "envelopes/html/TagFactory.h"

#include "envelopes/html/LinkTags.h"

Ptr<HTMLTag> CreateStartTag(std::string_view name, const PageOwner& owner) {
  if (name == "img" || name == "input") return MakeElement<HTMLSourceTag>(owner, "src");
  if (name == "a" || name == "area") return MakeElement<HTMLHrefTag>(owner);
  if (name == "base") return MakeElement<HTMLBaseHrefTag>(owner);
  if (name == "link") return MakeElement<HTMLStyleSheetTag>(owner);
  if (name == "script") return MakeElement<HTMLScriptTag>(owner);
  if (name == "table" || name == "td") return MakeElement<HTMLSourceTag>(owner, "background");
  if (name == "iframe" || name == "frame" || name == "embed")
    return MakeElement<HTMLDroppedSourceTag>(owner, "src");
  if (name == "object") return MakeElement<HTMLDroppedSourceTag>(owner, "data");
  if (name == "meta") return MakeElement<HTMLMetaTag>(owner);
  return MakeElement<HTMLTag>(owner);
}
