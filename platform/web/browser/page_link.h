// What the control's documents and their parts know of the control's page: the page while it
// lives, which of its documents is current, and how long a document call waits for the page.
#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/hresult.h"

constexpr DWORD kDocumentTimeLimitMs = 5000;

struct PageLink {
  QPointer<QWebEnginePage> page;  // NULL once the control let its page go
  uint64_t document = 0;          // rises with each document the page starts or arrives at
  bool loading = false;
  DWORD timeLimitMs = kDocumentTimeLimitMs;
  // Prints the page through the control's view, with the print dialog first when asked; empty
  // while the control has no view.
  std::function<HRESULT(bool prompt)> print;

  // The page, when `document` is still the current document.
  QWebEnginePage* PageOf(uint64_t doc) const { return doc == document ? page.data() : nullptr; }
};

using PageLinkRef = std::shared_ptr<PageLink>;
