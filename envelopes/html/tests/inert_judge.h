// The judge of stored pages: inert_judge.py, run by Debian's python3 with python3-html5lib (an
// HTML5 parser that reads pages as a browser does, never this project's tokenizer), kept running
// for a test and asked page by page what in each page is live.
//
// The test target defines INERT_JUDGE_SCRIPT (the script's path).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/html5_judge.h"

namespace htmltest {

class InertJudge {
 public:
  // contexts: each page is also judged inside svg, math and a select.
  explicit InertJudge(bool contexts = false)
      : judge_(INERT_JUDGE_SCRIPT, contexts ? std::vector<std::string>{"--serve", "--contexts"}
                                            : std::vector<std::string>{"--serve"}) {}

  // Why the judge cannot run; empty when it can.
  const std::string& Missing() const { return judge_.Missing(); }

  // What in the page is live, one finding a string; empty for an inert page. localPage: the page
  // was captured from a local file (its file: links are kept). A reading of the page that the
  // parser itself failed on is counted in Unjudged(), not reported.
  std::vector<std::string> Findings(std::string_view page, bool localPage = false) {
    if (!Missing().empty()) return {"no judge: " + Missing()};
    std::optional<std::string> answer = judge_.Ask(localPage ? "local" : "web", page);
    if (!answer) return {"no judge: it gave no answer"};
    std::vector<std::string> findings;
    for (size_t at = 0; at < answer->size();) {
      size_t tab = answer->find('\t', at);
      if (tab == std::string::npos) tab = answer->size();
      std::string finding = answer->substr(at, tab - at);
      if (finding.rfind("unjudged:", 0) == 0)
        ++unjudged_;
      else
        findings.push_back(std::move(finding));
      at = tab + 1;
    }
    return findings;
  }

  // The readings that the parser failed on so far.
  size_t Unjudged() const { return unjudged_; }

 private:
  tamsel::testing::Html5Judge judge_;
  size_t unjudged_ = 0;
};

}  // namespace htmltest
