// The records in which batches cross the process boundary: the orders of objects to make and what
// became of them (IObjectMaking), the results of adding members (ICategoryMembers) and a subtree
// of the category cache (ICacheSubtree). Each comes back as it went, and a record damaged in
// transit is refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/CacheSubtree.h"
#include "client/ObjectMaking.h"

namespace {

constexpr GUID kFirst = MakeGuid("{B0000001-0000-4000-8000-000000000001}");
constexpr GUID kSecond = MakeGuid("{B0000002-0000-4000-8000-000000000002}");

std::vector<ObjectOrder> Orders() {
  return {
      {OrderKind::kFile, "/home/u/12:3;report.doc", "report.doc"},
      {OrderKind::kWeb, "http://example.test/?a=1;b=2:3", std::string("caf\xC3\xA9 \"q\"\n", 9)},
      {OrderKind::kFile, "", ""}};
}

std::vector<MadeObject> Made() {
  return {{kFirst, MadeHow::kMade}, {GUID_NULL, MadeHow::kNone}, {kSecond, MadeHow::kFound}};
}

CacheSubtree Subtree() {
  SubtreeEntry root;
  root.id = kFirst;
  root.name = "The Category tree; 12:3";
  root.hasObjects = true;
  root.rightsAnswer = S_OK;
  root.rights = SuggestedRights{kSecond, 0x10};
  root.icon = kSecond;
  root.subcats = {kSecond, kFirst};
  root.objectsRead = true;
  root.objectsAnswer = S_OK;
  root.objects = {kSecond};
  SubtreeEntry leaf;
  leaf.id = kSecond;
  leaf.rightsAnswer = E_FAIL;
  leaf.objectsAnswer = E_UNEXPECTED;
  return {{root, leaf}, {kFirst}};
}

// A record cut short, cut in half, with a byte more, empty: refused whole, whatever it carries.
std::vector<std::string> CutOrGrown(const std::string& record) {
  return {"", record.substr(0, record.size() - 1), record.substr(0, record.size() / 2),
          record + "x", record + "0;"};
}

// The record with one digit changed (a count, a length or a value): refused whole, or read as
// something else; never read in part.
std::vector<std::string> DigitChanged(const std::string& record) {
  std::vector<std::string> changed;
  for (size_t at = 0; at < record.size(); ++at) {
    if (record[at] < '0' || record[at] > '9') continue;
    std::string one = record;
    one[at] = record[at] == '9' ? '1' : static_cast<char>(record[at] + 1);
    changed.push_back(one);
  }
  return changed;
}

template <class Value>
void ExpectRefusedWhole(const std::string& record, const Value& sent,
                        const std::function<bool(std::string_view, Value*)>& decode) {
  for (const std::string& damaged : CutOrGrown(record)) {
    Value read = sent;
    EXPECT_FALSE(decode(damaged, &read)) << damaged;
    EXPECT_TRUE(read == Value()) << "nothing of a refused record is kept: " << damaged;
  }
  int refused = 0;
  for (const std::string& damaged : DigitChanged(record)) {
    Value read = sent;
    if (decode(damaged, &read)) continue;
    ++refused;
    EXPECT_TRUE(read == Value()) << "nothing of a refused record is kept: " << damaged;
  }
  EXPECT_GT(refused, 0) << "a changed count or length does not parse";
}

TEST(BatchRecordsTest, RecordsComeBackAsTheyWentWhateverTheirTextHolds) {
  std::vector<ObjectOrder> orders;
  ASSERT_TRUE(DecodeObjectOrders(EncodeObjectOrders(Orders()), &orders));
  EXPECT_EQ(orders, Orders());
  std::vector<MadeObject> made;
  ASSERT_TRUE(DecodeMadeObjects(EncodeMadeObjects(Made()), &made));
  EXPECT_EQ(made, Made());
  const std::vector<HRESULT> results = {S_OK, S_FALSE, E_FAIL, static_cast<HRESULT>(0x80008014)};
  std::vector<HRESULT> readResults;
  ASSERT_TRUE(DecodeMemberResults(EncodeMemberResults(results), &readResults));
  EXPECT_EQ(readResults, results);
  CacheSubtree subtree;
  ASSERT_TRUE(DecodeCacheSubtree(EncodeCacheSubtree(Subtree()), &subtree));
  EXPECT_EQ(subtree, Subtree());
  // Empty ones too.
  EXPECT_TRUE(DecodeObjectOrders(EncodeObjectOrders({}), &orders) && orders.empty());
  EXPECT_TRUE(DecodeCacheSubtree(EncodeCacheSubtree({}), &subtree) && subtree == CacheSubtree());
}

// Three categories named "A" with nothing in them were refused: the count was checked against more
// bytes than such entries take.
TEST(BatchRecordsTest, ASubtreeOfTheShortestEntriesComesBack) {
  for (const char* name : {"", "A"}) {
    for (size_t count : {1u, 2u, 3u, 10u}) {
      SCOPED_TRACE(std::string("\"") + name + "\" x" + std::to_string(count));
      CacheSubtree sent;
      for (size_t i = 0; i < count; ++i) {
        SubtreeEntry entry;
        entry.id = kFirst;
        entry.id.Data1 += static_cast<uint32_t>(i);
        entry.name = name;
        entry.objectsRead = true;  // and none found
        entry.objectsAnswer = S_OK;
        sent.entries.push_back(entry);
      }
      CacheSubtree read;
      ASSERT_TRUE(DecodeCacheSubtree(EncodeCacheSubtree(sent), &read));
      EXPECT_EQ(read, sent);
    }
  }
}

TEST(BatchRecordsTest, ARecordDamagedInTransitIsRefusedWhole) {
  ExpectRefusedWhole<std::vector<ObjectOrder>>(EncodeObjectOrders(Orders()), Orders(),
                                               DecodeObjectOrders);
  ExpectRefusedWhole<std::vector<MadeObject>>(EncodeMadeObjects(Made()), Made(), DecodeMadeObjects);
  ExpectRefusedWhole<std::vector<HRESULT>>(EncodeMemberResults({S_OK, E_FAIL}), {S_OK, E_FAIL},
                                           DecodeMemberResults);
  ExpectRefusedWhole<CacheSubtree>(EncodeCacheSubtree(Subtree()), Subtree(), DecodeCacheSubtree);
  // Values no sender writes: an unknown kind or outcome, an id where none may be, a result beyond
  // 32 bits, a count beyond what the bytes hold, another tag.
  std::vector<ObjectOrder> orders;
  EXPECT_FALSE(DecodeObjectOrders("MO1;1;3;0:0:", &orders));
  std::vector<MadeObject> made;
  EXPECT_FALSE(DecodeMadeObjects("MD1;1;38:{B0000001-0000-4000-8000-000000000001}0;", &made));
  EXPECT_FALSE(DecodeMadeObjects("MD1;1;38:{00000000-0000-0000-0000-000000000000}2;", &made));
  EXPECT_FALSE(DecodeMadeObjects("MD1;1;38:{B0000001-0000-4000-8000-000000000001}3;", &made));
  std::vector<HRESULT> results;
  EXPECT_FALSE(DecodeMemberResults("AM1;1;4294967296;", &results));
  EXPECT_FALSE(DecodeMemberResults("AM1;99999999999;", &results));
  EXPECT_FALSE(DecodeMemberResults("AM2;0;", &results));
  CacheSubtree subtree;
  EXPECT_FALSE(DecodeCacheSubtree("CS1;1;", &subtree));
  EXPECT_FALSE(DecodeCacheSubtree("CS1;0;1;", &subtree));
}

}  // namespace
