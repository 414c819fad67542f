/*
 * Matches a start tag's name against a chain of exact comparisons and returns at the first hit,
 * building the tag for the given owner with the attribute names that its class is to work on.
 * Several names share one class and differ only in those arguments.
 */
#include "envelopes/html/TagFactory.h"

#include "envelopes/html/LinkTags.h"

using namespace std::string_view_literals;

namespace {

// Handed on as a span, which holds only a pointer and a length; static storage keeps it valid
// however long a tag holds it.
constexpr std::string_view kIframeLoads[] = {"srcdoc"};
constexpr std::string_view kAppletLoads[] = {"archive", "object"};

}  // namespace

Ptr<HTMLTag> CreateStartTag(std::string_view name, const PageOwner& owner) {
  if (name == "img"sv || name == "input"sv)
    return MakeElement<HTMLSourceTag>(owner, "src", "orgsrc");
  if (name == "a"sv || name == "area"sv) return MakeElement<HTMLHrefTag>(owner);
  if (name == "base"sv) return MakeElement<HTMLBaseHrefTag>(owner);
  if (name == "link"sv) return MakeElement<HTMLStyleSheetTag>(owner);
  if (name == "script"sv) return MakeElement<HTMLScriptTag>(owner);
  if (name == "table"sv || name == "td"sv)
    return MakeElement<HTMLSourceTag>(owner, "background", "orgbackground");
  if (name == "iframe"sv)
    return MakeElement<HTMLDroppedSourceTag>(owner, "src", "orgsrc",
                                             std::span<const std::string_view>(kIframeLoads));
  if (name == "frame"sv || name == "embed"sv || name == "portal"sv || name == "fencedframe"sv)
    return MakeElement<HTMLDroppedSourceTag>(owner, "src", "orgsrc");
  if (name == "object"sv) return MakeElement<HTMLDroppedSourceTag>(owner, "data", "orgdata");
  if (name == "applet"sv)
    return MakeElement<HTMLDroppedSourceTag>(owner, "code", "orgcode",
                                             std::span<const std::string_view>(kAppletLoads));
  if (name == "param"sv) return MakeElement<HTMLParamTag>(owner);
  if (name == "meta"sv) return MakeElement<HTMLMetaTag>(owner);
  // A name in capitals ends here too, since "IMG" equals none of the names above.
  return MakeElement<HTMLTag>(owner);
}
