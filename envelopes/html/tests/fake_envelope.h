// A fake of the web envelope for link rewriting's tests: it resolves against a page address, maps
// sources to "local/<file name>" (or a reply of the test's choosing) and records what it is asked.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "envelopes/html/LinkTarget.h"

namespace htmltest {

class FakeEnvelope : public LinkTarget {
 public:
  std::string ResolveHref(const std::string& address) override {
    // Recorded as handed over, before it is resolved. MapSource comes through here too, so a
    // mapped source also shows up in this list.
    resolved.push_back(address);
    if (HasScheme(address)) return address;
    const std::string base = baseHref.empty() ? sourceUrl : baseHref;
    if (address.empty()) return base;
    if (address[0] == '#') return base.substr(0, base.find('#')) + address;
    if (address[0] == '/') return base.substr(0, base.find('/', base.find("//") + 2)) + address;
    return base.substr(0, base.rfind('/') + 1) + address;
  }
  std::string MapSource(const std::string& address, const std::string&) override {
    // Thrown before anything is recorded, so a failed mapping leaves the lists as they were.
    if (throwOnMap) throw std::runtime_error("map");
    const std::string url = ResolveHref(address);
    mapped.push_back(url);
    if (!localReply.empty()) return localReply;
    // Without a slash in the address rfind gives npos, and adding 1 wraps it to 0, so the whole
    // address is kept: "data:x" gives "local/data:x".
    return "local/" + url.substr(url.rfind('/') + 1);
  }
  void DropSource(const std::string& address) override { dropped.push_back(address); }
  void SetBaseHref(const std::string& address) override {
    // ResolveHref works from the latest base; an empty one brings it back to sourceUrl.
    baseHref = address;
    bases.push_back(address);
  }
  void NoteSource(const std::string&) override {}
  bool KeepsFileLinks() const override { return fileLinks; }

  static bool HasScheme(const std::string& address) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i)
      if (!std::isalpha(static_cast<unsigned char>(address[i]))) return false;
    return true;
  }

  std::string sourceUrl = "http://example.com/dir/page.html";
  std::string baseHref;
  std::string localReply;
  bool throwOnMap = false;
  bool fileLinks = false;
  std::vector<std::string> resolved, mapped, dropped, bases;
};

}  // namespace htmltest
