// LinkMapper: the owner of the elements of one page being rewritten, through which the tag
// handlers reach the envelope, and which holds the memory of the elements. Made for one rewriting
// and destroyed with the last element of its page. Without an envelope, addresses come back
// unchanged and nothing is noted.
#pragma once

#include <string>

#include "Common/COM/RefCounted.h"
#include "envelopes/html/LinkTarget.h"
#include "envelopes/html/PageArena.h"

class LinkMapper : public RefCounted {
 public:
  // The envelope (not owned; may be NULL) must outlive the rewriting. Its base href is forgotten
  // first, so a base href of an earlier page is never applied to this one.
  explicit LinkMapper(LinkTarget* envelope);

  std::string ResolveHref(const std::string& address);
  // The envelope's reference for a source (LinkTarget::MapSource).
  std::string MapSource(const std::string& address, const std::string& oldAddress);
  // Always the empty text; the envelope notes the drop.
  std::string DropSource(const std::string& address);
  void SetBaseHref(const std::string& address);
  void NoteSource(const std::string& address);
  // Whether the page keeps file: links; false without an envelope.
  bool KeepsFileLinks() const { return envelope_ && envelope_->KeepsFileLinks(); }

  // The memory of the page's elements.
  PageArena& Arena() { return arena_; }

 private:
  PageArena arena_;
  LinkTarget* envelope_;
};
