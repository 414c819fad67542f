#include "envelopes/html/HTMLText.h"

#include "Common/TextStream.h"

void HTMLText::Parse(TextStream& stream) {
  char first;
  if (!stream.GetChar(&first)) return;
  text_.Append(std::string_view(&first, 1), Arena());
  TakeUntil(stream, [](char c) { return c == '<' || c == '&'; });
}

std::string HTMLText::DebugLabel() const { return Joined("HTMLText:", text_); }

bool HTMLText::Clear() {
  text_.Clear();
  return true;
}
