// An operation window that records what it is shown and answers as the test says: the retry list
// given up (or the test's answer), Cancel asked for once a number of items were shown, and a hook
// that runs before each item is processed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "admin/shared/OperationWindow.h"

namespace admintest {

class RecordingOperationWindow : public OperationWindow {
 public:
  void StartProgress(int count) override { passes.push_back(count); }
  void ShowItem(const FileList&, POSITION, const std::string& text) override {
    items.push_back(text);
    if (onItem) onItem(text);
  }
  void StepProgress() override {}
  void SetOutputState(int state) override { states.push_back(state); }
  bool AskRetry(const std::string& message, const FileList& remaining) override {
    std::vector<std::string> texts;
    for (POSITION p = remaining.GetHeadPosition(); p;)
      texts.push_back(remaining.EntryText(remaining.GetNext(p)));
    retryMessages.push_back(message);
    retryLists.push_back(texts);
    return retry ? retry(remaining) : false;
  }
  void ShowMessage(const std::string& text, UINT style) override {
    messages.push_back(text);
    styles.push_back(style);
  }
  bool CancelRequested() override {
    return cancelAfterItems >= 0 && static_cast<int>(items.size()) >= cancelAfterItems;
  }

  std::vector<int> passes;
  std::vector<int> states;
  std::vector<std::string> items;
  std::vector<std::string> messages;
  std::vector<UINT> styles;
  std::vector<std::string> retryMessages;
  std::vector<std::vector<std::string>> retryLists;
  std::function<bool(const FileList&)> retry;
  std::function<void(const std::string&)> onItem;
  int cancelAfterItems = -1;
};

}  // namespace admintest
