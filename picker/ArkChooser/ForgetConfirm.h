// ForgetConfirm: the removal confirmation ("Item removal"). It judges the items about to be
// removed from their categories: an item is a last reference when removing it deletes it from
// the database (it stands in "Removed Items" and nowhere else that counts), and a category may
// have more than one parent. It asks the user when any item is a last reference or a single
// category has several parents, offering to remove the web-clipping documents of what gets
// deleted and to remove a category from all its parents. The judgement reads the user tree's
// category cache and the objects' categories through the tree's source; every walk up or down
// visits each category once.
#pragma once

#include <string>
#include <vector>

#include "picker/ArkChooser/ArkTreeSource.h"
#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

class ForgetConfirm final : public Dialog {
 public:
  // ids: the items to remove, each once.
  ForgetConfirm(std::vector<GUID> ids, ArkTreeSource& source);
  ~ForgetConfirm() override;

  // Analyses the items (once): whether any is a last reference or a single category has more
  // than one parent.
  bool NeedsConfirmation();
  bool LastReference() const { return lastReference_; }
  bool MoreThanOneParent() const { return moreThanOneParent_; }
  // The string id of the text the dialog shows.
  UINT TextId() const;

  // The two boxes: remove the web-clipping documents (209), remove everywhere (200).
  int removeDocuments = 0;
  int removeEverywhere = 0;

  // The objects whose documents go with the removal, each with the removed item it belongs to:
  // nothing unless box 209 was checked and a last reference was found (or no analysis ran).
  struct DocumentHolder {
    GUID object;
    GUID removedItem;
  };
  std::vector<DocumentHolder> DocumentHolders();
  // Forgets the item from every parent outside "Removed Items": a category from each parent
  // entry, an object from each of its categories in the user tree. Whether every forget
  // succeeded.
  bool ForgetEverywhere(const GUID& id);

  // The judgement, each on its own.
  bool CategoryIsLastReference(ICacheEntry* entry);
  bool ObjectIsLastReference(const GUID& id);
  // Whether the entry is the target or lies under it through first parents.
  static bool IsUnder(ICacheEntry* entry, const GUID& target);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  void Analyse();
  // Collects the last-reference objects of a last-reference category and of its subcategories.
  void CollectCategory(ICacheEntry* entry, const GUID& removedItem,
                       std::vector<DocumentHolder>& holders, std::vector<GUID>& seen);

  std::vector<GUID> ids_;
  ArkTreeSource& source_;
  bool analysed_ = false;
  bool categorySeen_ = false;
  bool objectSeen_ = false;
  bool lastReference_ = false;
  bool moreThanOneParent_ = false;
  HICON icon_ = nullptr;
};
