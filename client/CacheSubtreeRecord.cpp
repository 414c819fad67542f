// The record of ICacheSubtree (a TextRecord):
//   "CS1;" count ";" then per entry: id, name, flags (1 holds objects, 2 objects read), the
//   rights' answer, the rights' owner and bits, the icon, the subcategory count and ids, the
//   objects' answer, the object count and ids; then the count and ids of the absent.
#include <limits>

#include "client/CacheSubtree.h"
#include "client/TextRecord.h"

namespace {

constexpr std::string_view kTag = "CS1;";

// The least an entry takes: three ids, a string, four numbers and two counts.
constexpr size_t kLeastEntryBytes = 3 * TextRecordReader::kLeastId +
                                    TextRecordReader::kLeastString +
                                    6 * TextRecordReader::kLeastNumber;

bool ReadAnswer(TextRecordReader& in, HRESULT& answer) {
  int64_t value = 0;
  if (!in.Number(std::numeric_limits<HRESULT>::min(), std::numeric_limits<HRESULT>::max(), value))
    return false;
  answer = static_cast<HRESULT>(value);
  return true;
}

bool ReadIds(TextRecordReader& in, std::vector<GUID>& ids) {
  size_t count = 0;
  if (!in.Count(TextRecordReader::kLeastId, count)) return false;
  ids.resize(count);
  for (GUID& id : ids)
    if (!in.Id(id)) return false;
  return true;
}

void WriteIds(TextRecordWriter& out, const std::vector<GUID>& ids) {
  out.Number(static_cast<int64_t>(ids.size()));
  for (const GUID& id : ids) out.Id(id);
}

}  // namespace

std::string EncodeCacheSubtree(const CacheSubtree& subtree) {
  TextRecordWriter out(kTag);
  out.Number(static_cast<int64_t>(subtree.entries.size()));
  for (const SubtreeEntry& entry : subtree.entries) {
    out.Id(entry.id);
    out.String(entry.name);
    out.Number((entry.hasObjects ? 1 : 0) | (entry.objectsRead ? 2 : 0));
    out.Number(entry.rightsAnswer);
    out.Id(entry.rights.ownerID);
    out.Number(entry.rights.rights);
    out.Id(entry.icon);
    WriteIds(out, entry.subcats);
    out.Number(entry.objectsAnswer);
    WriteIds(out, entry.objects);
  }
  WriteIds(out, subtree.absent);
  return out.Take();
}

bool DecodeCacheSubtree(std::string_view record, CacheSubtree* subtree) {
  if (!subtree) return false;
  *subtree = CacheSubtree();
  TextRecordReader in(record);
  size_t count = 0;
  if (!in.Skip(kTag) || !in.Count(kLeastEntryBytes, count)) return false;
  CacheSubtree read;
  read.entries.resize(count);
  for (SubtreeEntry& entry : read.entries) {
    int64_t flags = 0, rights = 0;
    if (!in.Id(entry.id) || !in.String(entry.name) || !in.Number(0, 3, flags) ||
        !ReadAnswer(in, entry.rightsAnswer) || !in.Id(entry.rights.ownerID) ||
        !in.Number(std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), rights) ||
        !in.Id(entry.icon) || !ReadIds(in, entry.subcats) || !ReadAnswer(in, entry.objectsAnswer) ||
        !ReadIds(in, entry.objects))
      return false;
    entry.hasObjects = flags & 1;
    entry.objectsRead = flags & 2;
    entry.rights.rights = static_cast<LONG>(rights);
  }
  if (!ReadIds(in, read.absent) || !in.AtEnd()) return false;
  *subtree = std::move(read);
  return true;
}
