// ObjectSummary: what the summary pages show of one stored object (its kind, names, envelope
// values, parent categories and description), read through the object faces. The page server
// reads it in its own process, or has the UI-categories handler read a whole list of objects in
// the database server's process (IObjectSummaries), where the calls cost no round trip; both use
// ObjectSummaryReader, so the two give the same record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/PelServices.h"
#include "client/StringToGuidMapFace.h"
#include "platform/base/guid.h"

class StockWeb;

enum class ItemKind { kNone, kWeb, kFile };

// What ObjectSummaryReader::Read reads besides the object's kind, names and envelope values.
enum ItemParts : unsigned {
  kItemBasics = 0,
  kItemCategories = 1,   // the ids of the categories that hold it
  kItemDescription = 2,  // its description
  kItemWhole = kItemCategories | kItemDescription,
};

struct ObjectSummary {
  GUID id = GUID_NULL;
  bool opened = false;  // the object could be opened
  ItemKind kind = ItemKind::kNone;
  std::string indexedName;  // the first name "Named Objects" holds for it
  std::string name;         // its name: the indexed name, else through its name handler
  // A web envelope's values.
  std::string indexUri;
  bool linkOnly = false;
  std::string mappedPath;  // the first path "UNCToObjMap" holds for it (link-only webs only)
  std::string sourceUrl;
  int64_t time = 0;  // seconds since 1970
  // A file envelope's path.
  std::string path;
  // The ids of its parent categories in list order, and its description: read when asked for,
  // and only for an object with an envelope.
  std::vector<GUID> parentIds;
  std::string description;

  friend bool operator==(const ObjectSummary&, const ObjectSummary&) = default;
};

// Reads summaries in the calling process; keeps the two name indexes for all its reads, and
// holds the categories that hold the objects it read until it goes (so that a category shared
// by many objects is not let go and taken again from object to object), with the envelope
// classes each names. Use one reader for one burst of reads: the classes are not read again.
class ObjectSummaryReader {
 public:
  ObjectSummaryReader();

  // The object: opened once, its web envelope or else its file envelope read, and the parts
  // asked for (ItemParts). Failed calls are reported by the faces and give empty values.
  ObjectSummary Read(const GUID& id, unsigned parts);

  // A value handler's interface and the type category that names its class.
  struct ValueHandler {
    IID iid;
    GUID typeCategory;
  };

 private:
  // A category held, and the classes that it (or its ancestors) names for the two envelopes and,
  // once asked, for the value handlers that the envelopes read through.
  struct HeldCategory {
    Interface<ICategory> category;
    CLSID web = GUID_NULL;
    CLSID file = GUID_NULL;
    std::map<IID, CLSID, GuidLess> values;
  };
  HeldCategory& Held(const GUID& id);
  // The class the held category names for iid, at any depth; GUID_NULL for none.
  static CLSID NamedClass(const HeldCategory& held, const IID& iid);
  // Holds the category and its ancestors (each once) that are not held yet.
  void HoldWithAncestors(const GUID& id);
  // The first of the object's parent categories (in the order the object asks them) that names
  // a class for each envelope, GUID_NULL for none; not known for a category object or when the
  // parents could not be read, and then the object itself is asked.
  struct NamingCategories {
    bool known = false;
    GUID web = GUID_NULL;
    GUID file = GUID_NULL;
  };
  NamingCategories EnvelopesNamed(const std::vector<GUID>* parents, bool categoryObject);
  // Whether the object carries the category marker; empty when that cannot be told.
  static std::optional<bool> CategoryMarked(StockWeb& face);
  // The object's parent categories in list order, each once, as its parent list has them; false
  // when they cannot be read. A stored object's list is read through its GUID handler as the
  // object itself reads it, without making a list object; a category object's from its category.
  static bool ReadParentIds(StockWeb& face, std::optional<bool> categoryObject,
                            std::vector<GUID>& ids);
  // Whether the object is to be asked for the envelope iid: not when its categories are known
  // and none names one; when one does, its handler is aggregated from that category first.
  bool Offer(StockWeb& face, const NamingCategories& naming, const GUID& namingCategory,
             const IID& iid);
  // The value handlers an envelope's loading asks the object for, aggregated before the envelope
  // from where the object's own search would find them: the first parent that names a class for
  // the interface, else the interface's type category. The envelope then finds each at once,
  // where the object would read its parent list and walk its categories for each.
  void OfferValueHandlers(StockWeb& face, const std::vector<GUID>& parents,
                          std::span<const ValueHandler> handlers);
  void ReadEnvelope(StockWeb& web, ObjectSummary& item, const std::vector<GUID>* parents,
                    bool categoryObject);

  StringToGuidMapFace names_;
  StringToGuidMapFace paths_;
  PelServices services_;
  std::map<GUID, HeldCategory, GuidLess> held_;
  std::map<GUID, Interface<ICategory>, GuidLess> ancestors_;
};

// The summaries as one record, as IObjectSummaries hands them over, and back. Decode checks every
// count and length against the bytes present; false for a record that does not parse whole.
std::string EncodeObjectSummaries(const std::vector<ObjectSummary>& summaries);
bool DecodeObjectSummaries(std::string_view record, std::vector<ObjectSummary>* summaries);
