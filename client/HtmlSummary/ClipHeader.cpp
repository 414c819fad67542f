/*
 * Builds a small node tree for a clipping and writes it out as markup. A styled outer div comes
 * first; if the clipping can be bound, a title and a line about its source are hung below it. Each
 * call replaces both root and text.
 */
#include "client/HtmlSummary/ClipHeader.h"

#include "Common/PathText.h"
#include "client/HtmlSummary/HtmlElement.h"

namespace {

constexpr char kHeaderStyle[] =
    "margin: 0 0 1em 0; border-bottom: solid thin #888888; background-color: #D6B969; color: "
    "#FFFFFF; font-size: 11pt;";

// The anchor's text for a clipping clipped from the source.
std::string SourceName(const std::string& source) {
  std::string name = PathText::SchemeOf(source) == "file"
                         ? PathText::StripPath(PathText::FromUrl(source))
                         : PathText::TitleToFileName(source);
  return name.empty() ? "this location" : name;
}

}  // namespace

bool ClipHeader::Write(bool refresh) {
  root = HtmlElement::Create("div", "clipObjectHeader");
  root->AddAttribute(HtmlAttribute::Create("style", kHeaderStyle));
  // If this fails, the header is just the styled div, so text is still not empty and Write answers
  // true. The envelope is used below only after the bind succeeded.
  if (clipping && clipping->BindToEnvelope()) {
    HtmlNodeRef title = HtmlElement::Create("div");
    title->AddAttribute(HtmlAttribute::Create("style", "font-size: 12pt;"));
    root->AddChild(title, kHtmlAtEnd);
    title->AddChild(HtmlTextNode::FromText("Clipping: " + clipping->GetName(refresh)), kHtmlAtEnd);

    HtmlNodeRef properties = HtmlElement::Create("div", "objProperties");
    root->AddChild(properties, kHtmlAtEnd);
    HtmlNodeRef span = HtmlElement::Create("span", "objProp");
    properties->AddChild(span, kHtmlAtEnd);

    const std::string source = clipping->GetSourceUrl();
    const std::string link = PathText::LinkableUrl(source);
    // Without a linkable URL the anchor has no href, so the source's name shows but leads nowhere.
    HtmlNodeRef anchor =
        !link.empty() ? HtmlElement::CreateAnchor(link, source.c_str()) : HtmlElement::Create("a");
    if (clipping->envelope.p->IsLinkOnly() == S_OK) {
      anchor->AddChild(HtmlTextNode::FromText("Refers to this document"), kHtmlAtEnd);
    } else {
      span->AddChild(
          HtmlTextNode::FromText(
              "Clipped " + PathText::FormatTime(clipping->GetTime(), "%A, %b %d, %Y") + " from "),
          kHtmlAtEnd);
      anchor->AddChild(HtmlTextNode::FromText(SourceName(source)), kHtmlAtEnd);
      anchor->AddAttribute(HtmlAttribute::Create("style", "color: #FFFFCC"));
    }
    // Added last so that the anchor follows the "Clipped ... from " text.
    span->AddChild(anchor, kHtmlAtEnd);
  }
  text = root->Write();
  return !text.empty();
}
