// A summary page of 10,000 rows: built as an element tree with rows added in key order (the
// alphabetical listing of a category), then written, beside a plain std::string writer that
// sorts the same rows and appends the same text. Also the tree with rows added at the end, which
// needs no search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Common/HtmlEscape.h"
#include "client/HtmlSummary/HtmlElement.h"
#include "platform/base/unicode.h"

namespace {

struct Row {
  std::string name;
  std::string url;
};

std::vector<Row> Rows(int count) {
  std::vector<Row> rows;
  std::mt19937 random(1);
  for (int i = 0; i < count; ++i) {
    const std::string name = "Item " + std::to_string(random() % 1000000) + " & notes";
    rows.push_back({name, "http://example.org/item?id=" + std::to_string(i)});
  }
  return rows;
}

std::string TreePage(const std::vector<Row>& rows, int mode) {
  HtmlNodeRef table = HtmlElement::Create("table", "summary");
  for (const Row& row : rows) {
    HtmlNodeRef tr = HtmlElement::Create("tr", "", row.name);
    HtmlNodeRef td = HtmlElement::Create("td");
    HtmlNodeRef link = HtmlElement::CreateAnchor(row.url, row.name.c_str());
    link->AddChild(HtmlTextNode::FromText(row.name), kHtmlAtEnd);
    td->AddChild(link, kHtmlAtEnd);
    tr->AddChild(td, kHtmlAtEnd);
    table->AddChild(tr, mode);
  }
  return table->Write();
}

std::string PlainPage(std::vector<Row> rows) {
  // Of rows with equal keys the one added later stands first, as in the tree.
  std::reverse(rows.begin(), rows.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return CompareNoCase(a.name, b.name) < 0; });
  std::string page = "<table class= \"summary\" >";
  for (const Row& row : rows) {
    page += "<tr><td><a title= \"";
    AppendHtmlAttribute(page, row.name);
    page += "\"  href= \"";
    AppendHtmlAttribute(page, row.url);
    page += "\" >";
    AppendHtmlText(page, row.name);
    page += "</a>\n</td>\n</tr>\n";
  }
  page += "</table>\n";
  return page;
}

void SortedTree(benchmark::State& state) {
  const std::vector<Row> rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TreePage(rows, kHtmlAscending));
}
BENCHMARK(SortedTree)->Arg(10000)->Unit(benchmark::kMillisecond);

void TreeInOrderAdded(benchmark::State& state) {
  const std::vector<Row> rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TreePage(rows, kHtmlAtEnd));
}
BENCHMARK(TreeInOrderAdded)->Arg(10000)->Unit(benchmark::kMillisecond);

void PlainStringWriter(benchmark::State& state) {
  const std::vector<Row> rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainPage(rows));
}
BENCHMARK(PlainStringWriter)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both writers must give the same page, or the comparison means nothing.
  const std::vector<Row> rows = Rows(10000);
  if (TreePage(rows, kHtmlAscending) != PlainPage(rows)) {
    std::fprintf(stderr, "summary_tree_bench: the two writers differ\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
