// The record of IObjectSummaries (a TextRecord):
//   "OS1;" count ";" then per object: id, flags (1 opened, 2 link only), kind, time, the strings
//   indexedName name indexUri mappedPath sourceUrl path description, the parent count and ids.
#include "client/ObjectSummary.h"
#include "client/TextRecord.h"

namespace {

// The decoder skips this tag before it reads any field, so a record that starts otherwise is
// refused.
constexpr std::string_view kTag = "OS1;";

// The least an object takes: its id, three numbers, seven empty strings and a count.
constexpr size_t kLeastObjectBytes = TextRecordReader::kLeastId +
                                     3 * TextRecordReader::kLeastNumber +
                                     7 * TextRecordReader::kLeastString +
                                     TextRecordReader::kLeastNumber;

}  // namespace

// The fields carry no labels, so the order of the calls here is the format. DecodeObjectSummaries
// has to read them in the same order, and a field added here needs a change there and in
// kLeastObjectBytes.
std::string EncodeObjectSummaries(const std::vector<ObjectSummary>& summaries) {
  TextRecordWriter out(kTag);
  out.Number(static_cast<int64_t>(summaries.size()));
  for (const ObjectSummary& item : summaries) {
    out.Id(item.id);
    // Both flags share one number: an opened link-only web gives 1 | 2 = 3, the highest value that
    // the decoder accepts.
    out.Number((item.opened ? 1 : 0) | (item.linkOnly ? 2 : 0));
    out.Number(static_cast<int64_t>(item.kind));
    out.Number(item.time);
    for (const std::string* text : {&item.indexedName, &item.name, &item.indexUri, &item.mappedPath,
                                    &item.sourceUrl, &item.path, &item.description})
      out.String(*text);
    out.Number(static_cast<int64_t>(item.parentIds.size()));
    for (const GUID& parent : item.parentIds) out.Id(parent);
  }
  return out.Take();
}

bool DecodeObjectSummaries(std::string_view record, std::vector<ObjectSummary>* summaries) {
  if (!summaries) return false;
  summaries->clear();
  TextRecordReader in(record);
  size_t count = 0;
  // The least size per object lets the count be checked against the bytes left, before reserve
  // allocates room for it.
  if (!in.Skip(kTag) || !in.Count(kLeastObjectBytes, count)) return false;
  std::vector<ObjectSummary> read;
  read.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    ObjectSummary item;
    int64_t flags = 0, kind = 0;
    // The range check on kind comes before the cast to ItemKind below, so the cast gives a
    // declared enumerator.
    if (!in.Id(item.id) || !in.Number(0, 3, flags) ||
        !in.Number(static_cast<int64_t>(ItemKind::kNone), static_cast<int64_t>(ItemKind::kFile),
                   kind) ||
        !in.Number(item.time))
      return false;
    item.opened = flags & 1;
    item.linkOnly = flags & 2;
    item.kind = static_cast<ItemKind>(kind);
    for (std::string* text : {&item.indexedName, &item.name, &item.indexUri, &item.mappedPath,
                              &item.sourceUrl, &item.path, &item.description})
      if (!in.String(*text)) return false;
    size_t parents = 0;
    if (!in.Count(TextRecordReader::kLeastId, parents)) return false;
    item.parentIds.resize(parents);
    for (GUID& parent : item.parentIds)
      if (!in.Id(parent)) return false;
    read.push_back(std::move(item));
  }
  // Bytes left after the last object also fail the record. The caller's list, cleared at the
  // start, is filled only past this point, so a failure leaves it empty.
  if (!in.AtEnd()) return false;
  *summaries = std::move(read);
  return true;
}
