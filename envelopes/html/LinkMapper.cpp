/*
 * Hands the calls of a page's elements on to the envelope, checking for a null envelope each time.
 */
#include "envelopes/html/LinkMapper.h"

LinkMapper::LinkMapper(LinkTarget* envelope) : envelope_(envelope) {
  if (envelope_) envelope_->SetBaseHref(std::string());
}

std::string LinkMapper::ResolveHref(const std::string& address) {
  return envelope_ ? envelope_->ResolveHref(address) : address;
}

std::string LinkMapper::MapSource(const std::string& address, const std::string& oldAddress) {
  return envelope_ ? envelope_->MapSource(address, oldAddress) : address;
}

// The caller writes the empty result as the attribute's new value, so the page no longer names the
// dropped address.
std::string LinkMapper::DropSource(const std::string& address) {
  if (envelope_) envelope_->DropSource(address);
  return std::string();
}

void LinkMapper::SetBaseHref(const std::string& address) {
  if (envelope_) envelope_->SetBaseHref(address);
}

void LinkMapper::NoteSource(const std::string& address) {
  if (envelope_) envelope_->NoteSource(address);
}
