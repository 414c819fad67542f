// StdAnnotationFace: the name-and-description editor's face, a form (template 201) with the
// object's name and plain description in two edits and a small toolbar of two commands, "commit"
// and "revert", enabled while an edit holds a change. Edits stay in the form until committed:
// the commit command, Return released in an edit, a rebinding to another object and the form's end
// commit; committing writes the name through the object's name handler and the description through
// its string handler and announces both changes for the object they were written to. A change of
// the shown object's properties made elsewhere is read again. The form registers with the thread's
// dialog manager while it lives.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Common/Toolbar/FlatToolbar.h"
#include "Common/UI/DialogRep.h"
#include "client/NamePropBinder.h"
#include "platform/ui/form_view.h"

class StdAnnotationFace final : public FormView {
 public:
  // Told when the focus entered (true) or left (false) the form's edits.
  using FocusReport = std::function<void(bool gained)>;

  StdAnnotationFace();
  ~StdAnnotationFace() override;

  void SetFocusReport(FocusReport report) { focusReport_ = std::move(report); }

  // Another object by id or as an open item: nothing for the object shown; otherwise the edits
  // are committed to the object shown, then the new one is loaded.
  void BindToId(const GUID& id);
  void BindToItem(IPelItem* item);
  // Reads name, description and rights again (the "revert" command).
  void Load();
  // Writes the edits when they changed and the object can be reached (the "commit" command).
  void Commit();
  // A property of the shown object changed elsewhere: the name or description is read again,
  // replacing what the edit holds.
  void Refresh(const GUID& property);

  bool Dirty() const { return dirty_; }
  // The object the form shows (GUID_NULL for none).
  const GUID& BoundId() const { return nameProp_.Id(); }
  FlatToolbar* Toolbar() const { return toolbar_.get(); }

 protected:
  void OnInitialUpdate() override;
  void DoDataExchange(DataExchange& dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  class FocusEdit;
  void Layout(int width, int height);
  // The edits filled from the members (no change counted).
  void FillEdits();
  void SetDirty(bool dirty);
  void UpdateButtons();

  DialogRep dialogRep_;
  std::unique_ptr<FlatToolbar> toolbar_;
  bool dirty_ = false;
  NamePropBinder nameProp_;
  std::unique_ptr<FocusEdit> nameEdit_;
  std::unique_ptr<FocusEdit> descriptionEdit_;
  std::string name_;
  std::string description_;
  bool filling_ = false;
  FocusReport focusReport_;
};
