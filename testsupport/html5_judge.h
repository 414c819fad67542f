// Html5Judge: a judge script of the tests, run by Debian's python3 with python3-html5lib (an HTML5
// parser that reads pages as a browser does, never this project's readers), kept running for a
// test and asked page by page: each question is one line (a word, a blank and the page's bytes
// in hexadecimal), each answer one line.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/child_process.h"

namespace tamsel::testing {

class Html5Judge {
 public:
  // Starts `script` with `args`, unless python3 or html5lib is missing.
  Html5Judge(const std::string& script, std::vector<std::string> args) {
    if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") != 0) {
      missing_ = "python3-html5lib is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    args.insert(args.begin(), script);
    process_ = std::make_unique<ChildProcess>("/usr/bin/python3", args);
    if (!process_->Started()) missing_ = "the judge did not start";
  }

  // Why the judge cannot run; empty when it can.
  const std::string& Missing() const { return missing_; }

  // The answer to the page, preceded by `word` and a blank (or by nothing when the word is
  // empty); nothing when the judge cannot run, does not take it or gives no answer in time.
  std::optional<std::string> Ask(std::string_view word, std::string_view page,
                                 int timeoutMs = 120000) {
    if (!missing_.empty()) return std::nullopt;
    std::string line(word);
    if (!line.empty()) line += ' ';
    line += Hex(page);
    if (!process_->Send(line)) return std::nullopt;
    return process_->ReadLine(timeoutMs);
  }

  static std::string Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (unsigned char c : bytes) {
      hex += kHex[c >> 4];
      hex += kHex[c & 15];
    }
    return hex;
  }

 private:
  std::string missing_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace tamsel::testing
