// The record of IObjectSummaries: text without NUL bytes, so that it travels as one string.
//   "OS1;" count ";" then per object: id, flags (1 opened, 2 link only), kind, time, the strings
//   indexedName name indexUri mappedPath sourceUrl path description, the parent count and ids.
// A number is decimal, optionally negative, ended by ';'; a string is its byte length, ':', its
// bytes; an id is its 38-character braced form as a string.
#include <charconv>

#include "client/ObjectSummary.h"

namespace {

constexpr std::string_view kTag = "OS1;";

void PutNumber(std::string& out, int64_t value) {
  out += std::to_string(value);
  out += ';';
}

void PutString(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

class RecordReader {
 public:
  explicit RecordReader(std::string_view record) : rest_(record) {}

  bool Number(int64_t& value) {
    const char* end = rest_.data() + rest_.size();
    const auto [stop, ec] = std::from_chars(rest_.data(), end, value);
    if (ec != std::errc() || stop == end || *stop != ';') return false;
    rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()) + 1);
    return true;
  }
  bool String(std::string& text) {
    const char* end = rest_.data() + rest_.size();
    size_t length = 0;
    const auto [stop, ec] = std::from_chars(rest_.data(), end, length);
    if (ec != std::errc() || stop == end || *stop != ':') return false;
    rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()) + 1);
    if (length > rest_.size()) return false;
    text.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return true;
  }
  bool Id(GUID& id) {
    std::string text;
    return String(text) && ParseGuid(text, id);
  }
  // A count of items that each take at least `leastBytes` of what is left.
  bool Count(size_t leastBytes, size_t& count) {
    int64_t value = 0;
    if (!Number(value) || value < 0) return false;
    count = static_cast<size_t>(value);
    return count <= rest_.size() / leastBytes;
  }
  bool Skip(std::string_view text) {
    if (rest_.substr(0, text.size()) != text) return false;
    rest_.remove_prefix(text.size());
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// An id as a string takes 41 bytes ("38:" and the braced form).
constexpr size_t kLeastIdBytes = 41;
// The least an object takes: its id, three numbers, seven empty strings and a count.
constexpr size_t kLeastObjectBytes = kLeastIdBytes + 3 * 2 + 7 * 2 + 2;

}  // namespace

std::string EncodeObjectSummaries(const std::vector<ObjectSummary>& summaries) {
  std::string out(kTag);
  PutNumber(out, static_cast<int64_t>(summaries.size()));
  for (const ObjectSummary& item : summaries) {
    PutString(out, GuidToString(item.id));
    PutNumber(out, (item.opened ? 1 : 0) | (item.linkOnly ? 2 : 0));
    PutNumber(out, static_cast<int64_t>(item.kind));
    PutNumber(out, item.time);
    for (const std::string* text : {&item.indexedName, &item.name, &item.indexUri, &item.mappedPath,
                                    &item.sourceUrl, &item.path, &item.description})
      PutString(out, *text);
    PutNumber(out, static_cast<int64_t>(item.parentIds.size()));
    for (const GUID& parent : item.parentIds) PutString(out, GuidToString(parent));
  }
  return out;
}

bool DecodeObjectSummaries(std::string_view record, std::vector<ObjectSummary>* summaries) {
  if (!summaries) return false;
  summaries->clear();
  RecordReader in(record);
  size_t count = 0;
  if (!in.Skip(kTag) || !in.Count(kLeastObjectBytes, count)) return false;
  std::vector<ObjectSummary> read;
  read.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    ObjectSummary item;
    int64_t flags = 0, kind = 0;
    if (!in.Id(item.id) || !in.Number(flags) || !in.Number(kind) || !in.Number(item.time))
      return false;
    if (flags < 0 || flags > 3 || kind < static_cast<int64_t>(ItemKind::kNone) ||
        kind > static_cast<int64_t>(ItemKind::kFile))
      return false;
    item.opened = flags & 1;
    item.linkOnly = flags & 2;
    item.kind = static_cast<ItemKind>(kind);
    for (std::string* text : {&item.indexedName, &item.name, &item.indexUri, &item.mappedPath,
                              &item.sourceUrl, &item.path, &item.description})
      if (!in.String(*text)) return false;
    size_t parents = 0;
    if (!in.Count(kLeastIdBytes, parents)) return false;
    item.parentIds.resize(parents);
    for (GUID& parent : item.parentIds)
      if (!in.Id(parent)) return false;
    read.push_back(std::move(item));
  }
  if (!in.AtEnd()) return false;
  *summaries = std::move(read);
  return true;
}
