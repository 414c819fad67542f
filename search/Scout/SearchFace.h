// SearchFace: the search control's face, a child dialog (template 201) that fills the control.
// Its upper band holds the options, the search text, the start/stop button, a progress bar and
// the controls that save the result; below them the result view (OutputHtml) shows the result.
// Start hands a SearchJob to a worker thread running the engine and polls it with a timer; the
// result goes into a temporary category under "Removed Items", which the view shows through the
// page server and which later searches of the same dialog reuse; Save copies it into a new
// category under "Saved Searches". The dialog never waits for the worker: closed during a search,
// it asks the engine to stop and leaves the job to the worker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/Interface.h"
#include "Common/UI/DialogRep.h"
#include "curator/interfaces/Category.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_subclass.h"
#include "search/Scout/OutputHtml.h"
#include "search/Scout/SearchJob.h"
#include "store/interfaces/GuidCollections.h"

class SearchFace final : public Dialog {
 public:
  // Told when the focus entered (true) or left (false) the dialog's controls.
  using FocusReport = std::function<void(bool gained)>;

  SearchFace();
  ~SearchFace() override;

  void SetFocusReport(FocusReport report) { focusReport_ = std::move(report); }

  bool Searching() const { return searching_; }
  bool HasFocus() const { return focus_; }
  void SetFocusFlag(bool focus) { focus_ = focus; }
  OutputHtml& ResultView() { return view_; }
  // The temporary category of the results (GUID_NULL before the first search ended).
  GUID TemporaryCategory() const { return temporaryId_; }
  // The job of the search under way or ended last (null before the first).
  const std::shared_ptr<SearchJob>& Job() const { return job_; }
  const std::string& SaveName() const { return saveName_; }

  // What the buttons do: start or stop (206), save (209).
  void StartOrStop();
  void Save();

  // How results are added to a category (AddResults of ResultCategory.h unless replaced, as a
  // test replaces it with one that throws).
  using ResultAdder = std::function<void(ICategory* category, IGuidList* results)>;
  void SetResultAdder(ResultAdder adder) { addResults_ = std::move(adder); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  class FocusForwarder;
  friend class FocusForwarder;

  void Start();
  void Stop();
  void Poll();
  void Finish();
  // The temporary category made, or emptied for new results, and named after the search.
  bool PrepareTemporaryCategory();
  void ForgetTemporaryCategory();
  void EnableSave(bool enable);
  void FocusGained();
  void FocusLost(HWND to);

  int nextChildId_ = 10;
  int namesAndDescriptions_ = 1;
  int categoryNames_ = 1;
  int content_ = 1;
  std::string searchText_;
  std::string saveName_;
  OutputHtml view_;
  Interface<ICategory> temporary_;
  GUID temporaryId_ = GUID_NULL;
  bool searching_ = false;
  std::shared_ptr<SearchJob> job_;
  Face<IGuidList> results_;
  std::vector<std::unique_ptr<FocusForwarder>> forwarders_;
  HWND progress_ = nullptr;
  bool timer_ = false;
  DialogRep dialogRep_;
  bool focus_ = false;
  FocusReport focusReport_;
  ResultAdder addResults_;
};
