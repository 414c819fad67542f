// The parts of a document the components reach: an element (the body or the root element), the
// selection, and text ranges. Each stands for the document it came from (page_link.h).
#pragma once

#include "platform/com/module/com_object.h"
#include "platform/web/browser/page_link.h"
#include "platform/web/mshtml.h"

class HtmlElement final : public ComObject<IHTMLElement> {
 public:
  enum class Which { Body, Root };
  HtmlElement(PageLinkRef link, uint64_t document, Which which)
      : link_(std::move(link)), document_(document), which_(which) {}

  HRESULT insertAdjacentHTML(LPCSTR where, LPCSTR html) override;
  HRESULT get_innerHTML(LPSTR* html) override;
  HRESULT get_outerHTML(LPSTR* html) override;

 private:
  HRESULT Markup(const char* property, LPSTR* html);

  const PageLinkRef link_;
  const uint64_t document_;
  const Which which_;
};

class HtmlSelection final : public ComObject<IHTMLSelectionObject> {
 public:
  HtmlSelection(PageLinkRef link, uint64_t document)
      : link_(std::move(link)), document_(document) {}

  HRESULT createRange(IUnknown** range) override;
  HRESULT empty() override;
  HRESULT get_type(LPSTR* type) override;

 private:
  const PageLinkRef link_;
  const uint64_t document_;
};

// A range kept in the page under its number; the page forgets it when the object goes.
class HtmlTextRange final : public ComObject<IHTMLTxtRange> {
 public:
  HtmlTextRange(PageLinkRef link, uint64_t document, int id)
      : link_(std::move(link)), document_(document), id_(id) {}

  HRESULT get_htmlText(LPSTR* html) override;
  HRESULT get_text(LPSTR* text) override;
  HRESULT pasteHTML(LPCSTR html) override;
  HRESULT select() override;

 protected:
  ~HtmlTextRange() override;

 private:
  HRESULT Run(const QString& body, LPSTR* out);

  const PageLinkRef link_;
  const uint64_t document_;
  const int id_;
};

// Runs the script body and hands its string answer out task-allocated (when out is given).
HRESULT RunForText(const PageLinkRef& link, uint64_t document, const QString& body, LPSTR* out);
