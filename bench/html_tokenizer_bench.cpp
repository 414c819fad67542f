// The HTML tokenizer of stored pages: a generated page of 1 MB and one of 10 MB read into a tree
// and written back, next to Debian's libxml2 HTML parser reading the same bytes into its tree, in
// the same run. Prints MB/s of both and their ratio (best of several runs each, taken in turns).
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "Common/TextStream.h"
#include "Common/files/MemoryFile.h"
#include "envelopes/html/HTMLBlock.h"
#include "envelopes/html/RewriteLinks.h"

namespace {

// A page of the given size made of what pages hold: paragraphs with links, references and inline
// markup, tables with images, comments, handlers and scripts.
std::string MakePage(size_t size) {
  static const char* const kWords[] = {"the",  "quick", "brown",   "fox",    "jumps", "over",
                                       "lazy", "dog",   "council", "bridge", "river", "town"};
  std::mt19937 random(1);
  auto word = [&] { return std::string(kWords[random() % 12]); };
  std::string page =
      "<!doctype html><html><head><title>Page</title><meta charset=\"utf-8\">"
      "<link rel=\"stylesheet\" href=\"/css/site.css\"><script>var a = 1 < 2 && 3 > 2;</script>"
      "</head><body>\n";
  while (page.size() < size) {
    page += "<p class=\"text\">";
    const int n = 20 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      const unsigned r = random() % 100;
      const std::string w = word();
      if (r < 5)
        page += "<a href=\"/news/" + w + "-" + std::to_string(i) + ".html\" title=\"" + w +
                " &amp; more\">" + w + "</a> ";
      else if (r < 8)
        page += "<b>" + w + "</b> ";
      else if (r < 10)
        page += "&ndash; ";
      else
        page += w + " ";
    }
    page += "</p>\n";
    const unsigned r = random() % 100;
    if (r < 20)
      page += "<table><tr><td><img src=\"img/p" + std::to_string(random() % 1000) +
              ".png\" width=10 height=20 alt=\"pic\"></td><td>cell</td></tr></table>\n";
    else if (r < 30)
      page += "<!-- comment --><div id=\"d" + std::to_string(random() % 100) +
              "\" onclick=\"f()\"><span>x</span></div>\n";
  }
  return page + "</body></html>\n";
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t TokenizeAndWrite(const std::string& page) {
  Ptr<HTMLPage> tree = MakeElement<HTMLPage>(PageOwner(new LinkMapper(nullptr)));
  MemoryFile file(page);
  TextStream stream(file);
  tree->Parse(stream);
  std::string written;
  written.reserve(page.size());
  tree->AppendText(written);
  return written.size();
}

size_t Rewrite(const std::string& page) {
  std::string text = page;
  RewriteLinks(nullptr, &text, true, true);
  return text.size();
}

size_t ParseWithLibxml2(const std::string& page) {
  htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), "page.html", "UTF-8",
                                  HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                      HTML_PARSE_NONET | HTML_PARSE_COMPACT);
  const size_t ok = doc ? 1 : 0;
  xmlFreeDoc(doc);
  return ok;
}

}  // namespace

int main() {
  xmlInitParser();
  std::printf("%-8s %22s %22s %18s %8s\n", "page", "tokenize+write MB/s", "rewrite links MB/s",
              "libxml2 parse MB/s", "ratio");
  for (size_t megabytes : {1, 10}) {
    const std::string page = MakePage(megabytes << 20);
    if (TokenizeAndWrite(page) != page.size()) {
      std::fprintf(stderr, "the page was not written back whole\n");
      return 1;
    }
    // The three take turns, so that a busy machine slows each of them alike; the best run of
    // each counts.
    const int runs = megabytes == 1 ? 15 : 6;
    double ours = 1e9, rewrite = 1e9, libxml2 = 1e9;
    for (int i = 0; i < runs; ++i) {
      ours = std::min(ours, Seconds([&] { TokenizeAndWrite(page); }));
      libxml2 = std::min(libxml2, Seconds([&] { ParseWithLibxml2(page); }));
      rewrite = std::min(rewrite, Seconds([&] { Rewrite(page); }));
    }
    const double mb = static_cast<double>(page.size()) / (1 << 20);
    ours = mb / ours;
    rewrite = mb / rewrite;
    libxml2 = mb / libxml2;
    std::printf("%-8s %22.1f %22.1f %18.1f %7.2fx\n", (std::to_string(megabytes) + " MB").c_str(),
                ours, rewrite, libxml2, ours / libxml2);
  }
  xmlCleanupParser();
  return 0;
}
