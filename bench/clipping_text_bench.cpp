// The search's reading of a clipping's text (scripts, styles and comments removed, references
// decoded, tags stripped): a page made of paragraphs and script elements and one of paragraphs
// holding named and numeric references, beside a page of the same size made of paragraphs and bold
// text, and a page whose scripts write script tags, at 240 KB and 2.4 MB. Prints the median time of
// each and its ratio to the page without scripts; the reading is linear when the ratios stay near 1
// at both sizes.
//
//   clipping_text_bench [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "search/Scout/ClippingText.h"

namespace {

// The pieces the pages repeat; the first three of 30 bytes each, so that their pages are equally
// long.
constexpr char kScripted[] = "<p>clips</p><script>x</script>";
constexpr char kPlain[] = "<p>clips</p><b>apple pie</b>  ";
constexpr char kReferences[] = "<p>fish &amp; chips&#150;</p> ";
constexpr char kWriting[] = "<script>w('<script>x<\\/script>')</script><p>clips</p>";

std::string Page(const char* piece, size_t size) {
  std::string page;
  page.reserve(size + 64);
  while (page.size() < size) page += piece;
  return page;
}

// The median time of reading the page, in milliseconds, with the stop asked as the search asks it;
// the number of words found goes to `words`.
double ReadMs(const std::string& page, int runs, size_t* words) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = bench::NowMs();
    const std::string text = ClippingPlainText(page, [] { return false; });
    times.push_back(bench::NowMs() - start);
    *words = text.empty() ? 0 : 1 + static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
  }
  return bench::Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("%-10s %-30s %10s %10s %8s\n", "size", "page", "words", "ms", "ratio");
  for (size_t size : {240u * 1000, 2400u * 1000}) {
    const struct {
      const char* name;
      const char* piece;
    } pages[] = {
        {"paragraphs and bold text", kPlain},
        {"paragraphs and scripts", kScripted},
        {"paragraphs and references", kReferences},
        {"scripts that write scripts", kWriting},
    };
    double plainMs = 0;
    for (const auto& page : pages) {
      const std::string html = Page(page.piece, size);
      size_t words = 0;
      const double ms = ReadMs(html, runs, &words);
      if (page.piece == kPlain) plainMs = ms;
      std::printf("%-10s %-30s %10zu %10.2f %7.2fx\n",
                  (std::to_string(html.size() / 1000) + " KB").c_str(), page.name, words, ms,
                  plainMs > 0 ? ms / plainMs : 0);
    }
  }
  return 0;
}
