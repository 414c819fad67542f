/*
 * Parses a page into a tree, runs the chosen link passes on it, and writes it back with its
 * policy. The caller's string is replaced only at the end, so an exception in a later step leaves
 * it unchanged.
 */
#include "envelopes/html/RewriteLinks.h"

#include "Common/ReportMacros.h"
#include "Common/TextStream.h"
#include "Common/files/MemoryFile.h"
#include "envelopes/html/HTMLBlock.h"
#include "envelopes/html/PageEncoding.h"
#include "envelopes/html/StoredPagePolicy.h"

bool RewriteLinks(LinkTarget* envelope, std::string* page, bool resolve, bool map) {
  if (!page) return false;
  try {
    PageOwner mapper(new LinkMapper(envelope));
    Ptr<HTMLPage> tree = MakeElement<HTMLPage>(mapper);
    try {
      std::string converted;
      MemoryFile file(ReadableBytes(*page, &converted) ? converted : *page);
      TextStream stream(file);
      tree->Parse(stream);
    } catch (...) {
      // The page keeps what was read.
    }
    if (resolve) tree->ResolveLinks();
    if (map) tree->MapSources();
    // Runs whatever the two flags say.
    tree->MakeInert();
    std::string written;
    written.reserve(page->size() + page->size() / 8 + 512);
    AppendWithPolicy(*tree, written);
    // Works on the finished bytes, so it comes after all writing.
    EscapeEscapeCharacters(written);
    *page = std::move(written);
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught using the HTML parser.");
  }
  return false;
}
