#include "envelopes/html/HTMLText.h"

#include "Common/TextStream.h"

void HTMLText::Parse(TextStream& stream) {
  char first;
  if (!stream.GetChar(&first)) return;
  text_ += first;
  TakeUntil(stream, [](char c) { return c == '<' || c == '&'; });
}

std::string HTMLText::DebugLabel() const { return Joined("HTMLText:", text_); }

bool HTMLText::Clear() {
  text_.clear();
  return true;
}
