// Reading the page shown through its document.
#pragma once

#include <string>

#include "client/IESherpa/IESherpa.h"

// The whole document's markup (its html element with head and body), read through the document,
// never through the clipboard; empty without a document.
std::string WholeDocumentHtml(IESherpa& sherpa);
