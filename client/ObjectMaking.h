// ObjectMaking: the objects an import finds or makes for the files and pages it reads. A reader
// makes them one at a time, or hands a batch of orders to the database server (IObjectMaking),
// which carries them out in its own process, where the calls cost no round trip; both use
// ObjectMaker, so the two give the same objects, names and events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/MappedWebs.h"
#include "client/StringToGuidMapFace.h"
#include "platform/base/hresult.h"

// What one order asks for.
enum class OrderKind : int {
  kFile = 1,  // the file object of a path (the file envelope with the path)
  kWeb = 2,   // the web object of a URL, or of a local page by its full path (link only)
};

struct ObjectOrder {
  OrderKind kind = OrderKind::kFile;
  std::string text;  // the path or URL
  std::string name;  // the name a new object gets
  friend bool operator==(const ObjectOrder&, const ObjectOrder&) = default;
};

// What became of an order.
enum class MadeHow : int {
  kNone = 0,   // no object could be had
  kFound = 1,  // an object that stood for the path or URL already (it keeps its name)
  kMade = 2,   // a new object, named
};

struct MadeObject {
  GUID id = GUID_NULL;
  MadeHow how = MadeHow::kNone;
  friend bool operator==(const MadeObject&, const MadeObject&) = default;
};

// Carries out orders as the import's readers do one at a time: a full path is looked up in the
// index of file paths first; a file order then makes a file object for the path; a web order
// looks the URL up among the wrapped webs, else makes a link-only web of it. A new object is
// named; a found one keeps its name. The caller holds the find-or-create lock ("objects") for as
// long as it uses the maker, so that no other process's find-or-create runs between a lookup and
// its making. Failed calls are reported by the faces.
class ObjectMaker {
 public:
  MadeObject Make(const ObjectOrder& order);

 private:
  MadeObject MakeFile(const ObjectOrder& order);
  MadeObject MakeWeb(const ObjectOrder& order);

  StringToGuidMapFace paths_;
  bool pathsBound_ = false;
  MappedWebs webs_;
};

// The orders as one record, as IObjectMaking takes them, and what became of them, as it answers;
// and back. Each decoder checks every count and length against the bytes present and every kind
// against those known; false, with nothing out, for a record that does not parse whole.
std::string EncodeObjectOrders(const std::vector<ObjectOrder>& orders);
bool DecodeObjectOrders(std::string_view record, std::vector<ObjectOrder>* orders);
std::string EncodeMadeObjects(const std::vector<MadeObject>& made);
bool DecodeMadeObjects(std::string_view record, std::vector<MadeObject>* made);

// The results of ICategoryMembers::AddMembers, one HRESULT per entry, as one record, and back.
std::string EncodeMemberResults(const std::vector<HRESULT>& results);
bool DecodeMemberResults(std::string_view record, std::vector<HRESULT>* results);
