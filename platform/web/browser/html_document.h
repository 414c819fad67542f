// The document object the control hands out: the current document's URL, title, selection,
// edit mode, body and root element, and its commands.
#pragma once

#include "platform/com/module/com_object.h"
#include "platform/web/browser/document_commands.h"
#include "platform/web/mshtml.h"

class HtmlDocument final : public ComObject<IHTMLDocument2, IHTMLDocument3, IOleCommandTarget> {
 public:
  HtmlDocument(PageLinkRef link, uint64_t document) : link_(std::move(link)), document_(document) {}

  HRESULT get_URL(LPSTR* url) override;
  HRESULT get_title(LPSTR* title) override;
  HRESULT get_selection(IHTMLSelectionObject** selection) override;
  HRESULT get_body(IHTMLElement** body) override;
  HRESULT get_designMode(LPSTR* mode) override;
  HRESULT put_designMode(LPCSTR mode) override;

  HRESULT get_documentElement(IHTMLElement** element) override;

  HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                      OLECMDTEXT* cmdText) override;
  HRESULT Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in, VARIANT* out) override;

 private:
  template <class I, class T>
  HRESULT HandOut(T* made, I** out);

  const PageLinkRef link_;
  const uint64_t document_;
};
