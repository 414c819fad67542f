// The judge of stored pages: inert_judge.py, run by Debian's python3 with python3-html5lib (an
// HTML5 parser that reads pages as a browser does, never this project's tokenizer), kept running
// for a test and asked page by page what in each page is live.
//
// The test target defines INERT_JUDGE_SCRIPT (the script's path).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/child_process.h"

namespace htmltest {

class InertJudge {
 public:
  // contexts: each page is also judged inside svg, math and a select.
  explicit InertJudge(bool contexts = false) {
    if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") != 0) {
      missing_ = "python3-html5lib is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    std::vector<std::string> args = {INERT_JUDGE_SCRIPT, "--serve"};
    if (contexts) args.push_back("--contexts");
    process_ = std::make_unique<tamsel::testing::ChildProcess>("/usr/bin/python3", args);
    if (!process_->Started()) missing_ = "the judge did not start";
  }

  // Why the judge cannot run; empty when it can.
  const std::string& Missing() const { return missing_; }

  // What in the page is live, one finding a string; empty for an inert page. localPage: the page
  // was captured from a local file (its file: links are kept). A reading of the page that the
  // parser itself failed on is counted in Unjudged(), not reported.
  std::vector<std::string> Findings(std::string_view page, bool localPage = false) {
    if (!missing_.empty()) return {"no judge: " + missing_};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line = localPage ? "local " : "web ";
    line.reserve(line.size() + 2 * page.size());
    for (unsigned char c : page) {
      line += kHex[c >> 4];
      line += kHex[c & 15];
    }
    if (!process_->Send(line)) return {"no judge: it does not take pages"};
    std::optional<std::string> answer = process_->ReadLine(120000);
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
  std::string missing_;
  size_t unjudged_ = 0;
  std::unique_ptr<tamsel::testing::ChildProcess> process_;
};

}  // namespace htmltest
