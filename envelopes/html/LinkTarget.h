// LinkTarget: what link rewriting asks of the envelope whose page it rewrites (the web envelope):
// resolving addresses against the page, taking local copies of the page's sources, and noting
// what was dropped. Addresses are passed decoded (as a browser reads the attribute).
#pragma once

#include <string>

class LinkTarget {
 public:
  // The absolute address of a link: an address that is a URL already stays as it is; any other
  // is combined with the base href when one is recorded and not empty, else with the page's
  // source URL.
  virtual std::string ResolveHref(const std::string& address) = 0;
  // The reference to write in place of a source: the address is resolved (ResolveHref), then
  // the result is the local copy's file name relative to the clipping folder (a file of the
  // folder itself is referred to where it is, never copied), or the resolved address when the
  // envelope keeps links only. oldAddress is the address as it stood.
  virtual std::string MapSource(const std::string& address, const std::string& oldAddress) = 0;
  // Notes that a source was removed from the page (its reference is written empty).
  virtual void DropSource(const std::string& address) = 0;
  // Records the base href of the page being rewritten; an empty text forgets it.
  virtual void SetBaseHref(const std::string& address) = 0;
  // Takes a source address for noting; may ignore it.
  virtual void NoteSource(const std::string& address) = 0;
  // Whether the page keeps file: links (it was captured from a local file).
  virtual bool KeepsFileLinks() const { return false; }

 protected:
  ~LinkTarget() = default;
};
