// The records of IObjectMaking and ICategoryMembers (TextRecords):
//   orders   "MO1;" count ";" then per order: its kind, its text, its name;
//   made     "MD1;" count ";" then per order: the object's id, what became of it (MadeHow);
//   members  "AM1;" count ";" then per entry: its result (an HRESULT as a signed number).
#include <limits>

#include "client/ObjectMaking.h"
#include "client/TextRecord.h"

namespace {

constexpr std::string_view kOrdersTag = "MO1;";
constexpr std::string_view kMadeTag = "MD1;";
constexpr std::string_view kMembersTag = "AM1;";

// Reads the tag and a count of items of at least `leastBytes`, then each item, then the end.
template <class Item, class ReadItem>
bool DecodeAll(std::string_view record, std::string_view tag, size_t leastBytes,
               std::vector<Item>* out, ReadItem readItem) {
  if (!out) return false;
  out->clear();
  TextRecordReader in(record);
  size_t count = 0;
  if (!in.Skip(tag) || !in.Count(leastBytes, count)) return false;
  std::vector<Item> read(count);
  for (Item& item : read)
    if (!readItem(in, item)) return false;
  if (!in.AtEnd()) return false;
  *out = std::move(read);
  return true;
}

}  // namespace

std::string EncodeObjectOrders(const std::vector<ObjectOrder>& orders) {
  TextRecordWriter out(kOrdersTag);
  out.Number(static_cast<int64_t>(orders.size()));
  for (const ObjectOrder& order : orders) {
    out.Number(static_cast<int64_t>(order.kind));
    out.String(order.text);
    out.String(order.name);
  }
  return out.Take();
}

bool DecodeObjectOrders(std::string_view record, std::vector<ObjectOrder>* orders) {
  constexpr size_t kLeast = TextRecordReader::kLeastNumber + 2 * TextRecordReader::kLeastString;
  return DecodeAll(record, kOrdersTag, kLeast, orders, [](TextRecordReader& in, ObjectOrder& order) {
    int64_t kind = 0;
    if (!in.Number(static_cast<int64_t>(OrderKind::kFile), static_cast<int64_t>(OrderKind::kWeb),
                   kind))
      return false;
    order.kind = static_cast<OrderKind>(kind);
    return in.String(order.text) && in.String(order.name);
  });
}

std::string EncodeMadeObjects(const std::vector<MadeObject>& made) {
  TextRecordWriter out(kMadeTag);
  out.Number(static_cast<int64_t>(made.size()));
  for (const MadeObject& object : made) {
    out.Id(object.id);
    out.Number(static_cast<int64_t>(object.how));
  }
  return out.Take();
}

bool DecodeMadeObjects(std::string_view record, std::vector<MadeObject>* made) {
  constexpr size_t kLeast = TextRecordReader::kLeastId + TextRecordReader::kLeastNumber;
  return DecodeAll(record, kMadeTag, kLeast, made, [](TextRecordReader& in, MadeObject& object) {
    int64_t how = 0;
    if (!in.Id(object.id) ||
        !in.Number(static_cast<int64_t>(MadeHow::kNone), static_cast<int64_t>(MadeHow::kMade), how))
      return false;
    object.how = static_cast<MadeHow>(how);
    // Only an order that gave no object has no id.
    return (object.how == MadeHow::kNone) == (object.id == GUID_NULL);
  });
}

std::string EncodeMemberResults(const std::vector<HRESULT>& results) {
  TextRecordWriter out(kMembersTag);
  out.Number(static_cast<int64_t>(results.size()));
  for (HRESULT result : results) out.Number(result);
  return out.Take();
}

bool DecodeMemberResults(std::string_view record, std::vector<HRESULT>* results) {
  return DecodeAll(record, kMembersTag, TextRecordReader::kLeastNumber, results,
                   [](TextRecordReader& in, HRESULT& result) {
                     int64_t value = 0;
                     if (!in.Number(std::numeric_limits<HRESULT>::min(),
                                    std::numeric_limits<HRESULT>::max(), value))
                       return false;
                     result = static_cast<HRESULT>(value);
                     return true;
                   });
}
