/*
 * Writes small pages of mostly fixed text into the set-up it is given. Each function takes the
 * body from StartPage, appends its elements in reading order and ends with FinishPage, which
 * stores the text. Each returns true on its only path, so a failure can reach the caller only as
 * an exception.
 */
#include "pageserver/SchemePages/SimplePages.h"

#include "pageserver/SchemePages/PageBuilding.h"

bool WriteNoDatabasePage(PageSetup& setup) {
  HtmlNodeRef body = setup.StartPage("No database exists.");
  AppendText(AppendElement(body, "div", "titleCategory"), "You don't have a Tamsel database, yet.");
  AppendElement(body, "div", "skinnyBlock");
  HtmlNodeRef block = AppendElement(body, "div", "skinnyBlock");
  HtmlNodeRef logo = HtmlEmptyElement::Create("img", "logoImg");
  logo->AddAttribute(HtmlAttribute::Create("src", setup.ImageUrl(kLogoImage)));
  logo->AddAttribute(HtmlAttribute::Create("align", "left"));
  block->AddChild(logo, kHtmlAtEnd);
  // Appended as markup because the constant holds tags, which AppendText would escape.
  AppendMarkup(block, kNoDatabaseText);
  HtmlNodeRef link = CreateLink(kMakerSiteUrl, nullptr);
  AppendText(link, std::string("Visit ") + kMakerSiteName);
  AppendElement(block, "center")->AddChild(link, kHtmlAtEnd);
  setup.FinishPage();
  return true;
}

bool WriteUnknownCategoryPage(PageSetup& setup) {
  HtmlNodeRef body = setup.StartPage("Unknown Category Requested");
  AppendText(AppendElement(body, "div", "titleCategory"), "Category not found");
  setup.FinishPage();
  return true;
}

bool WriteErrorPage(PageSetup& setup, std::string_view reason) {
  HtmlNodeRef body = setup.StartPage("Page Not Available");
  AppendText(AppendElement(body, "div", "titleCategory"), "This page could not be built.");
  // The reason may hold any characters; escaping shows them as text.
  AppendText(AppendElement(body, "div", "description"), reason);
  setup.FinishPage();
  return true;
}
