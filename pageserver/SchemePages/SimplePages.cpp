#include "pageserver/SchemePages/SimplePages.h"

#include "pageserver/SchemePages/PageBuilding.h"

namespace {

// A new root "html" with the head (title and the installed style sheet); the body.
HtmlNodeRef StartPage(PageSetup& setup, std::string_view title) {
  setup.pageText.clear();
  setup.root = HtmlElement::Create("html");
  setup.EmbedStyleSheet(WriteTitledHead(setup.root, title));
  return AppendElement(setup.root, "body");
}

bool FinishPage(PageSetup& setup) {
  setup.pageText = setup.root->Write();
  return true;
}

}  // namespace

bool WriteNoDatabasePage(PageSetup& setup) {
  HtmlNodeRef body = StartPage(setup, "No database exists.");
  AppendText(AppendElement(body, "div", "titleCategory"), "You don't have a Tamsel database, yet.");
  AppendElement(body, "div", "skinnyBlock");
  HtmlNodeRef block = AppendElement(body, "div", "skinnyBlock");
  HtmlNodeRef logo = HtmlEmptyElement::Create("img", "logoImg");
  logo->AddAttribute(HtmlAttribute::Create("src", setup.ImageUrl(kLogoImage)));
  logo->AddAttribute(HtmlAttribute::Create("align", "left"));
  block->AddChild(logo, kHtmlAtEnd);
  AppendMarkup(block, kNoDatabaseText);
  HtmlNodeRef link = CreateLink(kMakerSiteUrl, nullptr);
  AppendText(link, std::string("Visit ") + kMakerSiteName);
  AppendElement(block, "center")->AddChild(link, kHtmlAtEnd);
  return FinishPage(setup);
}

bool WriteUnknownCategoryPage(PageSetup& setup) {
  HtmlNodeRef body = StartPage(setup, "Unknown Category Requested");
  AppendText(AppendElement(body, "div", "titleCategory"), "Category not found");
  return FinishPage(setup);
}

bool WriteErrorPage(PageSetup& setup, std::string_view reason) {
  HtmlNodeRef body = StartPage(setup, "Page Not Available");
  AppendText(AppendElement(body, "div", "titleCategory"), "This page could not be built.");
  AppendText(AppendElement(body, "div", "description"), reason);
  return FinishPage(setup);
}
