#include "htmlkit/Balloons/LongRunBreaks.h"

#include <algorithm>

#include "htmlkit/MarkupStyler/MarkupReading.h"
#include "platform/ui/line_breaks.h"

namespace {

constexpr size_t kNowhere = std::string_view::npos;

// The text of a message as the formatter reads it: its texts (blanks as written) and the
// characters of its references, in the formatter's order. Each byte knows the place of the markup
// where an element put before it lands; tags cut the text into runs.
class FormatterText final : public MarkupSink {
 public:
  explicit FormatterText(std::string_view html) : html_(html) {}

  void Tag(MarkupTag, MarkupSpan) override {
    if (cuts.empty() || cuts.back() != text.size()) cuts.push_back(text.size());
  }

  void Reference(MarkupReference reference, MarkupSpan span) override {
    const std::string character = reference.Character();
    for (size_t i = 0; i < character.size(); ++i)
      Append(character[i], i == 0 ? span.begin : kNowhere);
  }

  void Text(std::string, const std::vector<size_t>& lone, MarkupSpan span) override {
    // Nothing goes next to a "<" or "&" that started nothing: the formatter keeps such bytes for
    // the next text it reads, past the elements put after them (and past tags and references
    // before that text).
    for (size_t at : lone) Append(html_[at], kNowhere);
    for (size_t at = span.begin; at < span.end; ++at)
      Append(html_[at], at == span.begin && !lone.empty() ? kNowhere : at);
  }

  std::string text;
  std::vector<size_t> places;  // for each byte of text, where an element before it goes
  std::vector<size_t> cuts;

 private:
  void Append(char c, size_t place) {
    text.push_back(c);
    places.push_back(place);
  }

  std::string_view html_;
};

}  // namespace

std::string WithBreaksInLongRuns(std::string_view html, size_t longest) {
  MarkupInput in{std::string(html)};
  FormatterText read(html);
  ReadMarkup(in, read);
  std::vector<size_t> at;
  for (size_t offset : BreaksInLongRuns(read.text, longest, SeparatorBreaks::kListed, read.cuts))
    if (read.places[offset] != kNowhere) at.push_back(read.places[offset]);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());

  std::string out;
  out.reserve(html.size() + at.size() * 5);
  size_t from = 0;
  for (size_t place : at) {
    out.append(html.substr(from, place - from));
    out += "<wbr>";
    from = place;
  }
  out.append(html.substr(from));
  return out;
}
