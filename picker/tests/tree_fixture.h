// The fixture of the picker tree's tests without a window: a tree over the stand-in source, with
// recording timers and listener, the picker's action points on a stand-in control and a
// recording sink advised on both, the identifier bag's library registered for the actions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/tests/report_fixture.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/tests/action_fakes.h"
#include "picker/tests/fake_tree.h"
#include "platform/ui/ui_application.h"
#include "testsupport/component_library.h"

namespace pickertest {

inline constexpr GUID kRoot = MakeGuid("{6E0C8A1F-0000-4000-8000-000000000001}");
inline constexpr GUID kIconA = MakeGuid("{6E0C8A1F-0000-4000-8000-0000000000A1}");
inline constexpr GUID kIconB = MakeGuid("{6E0C8A1F-0000-4000-8000-0000000000B1}");

class TreeTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_TRUE(EnsureUiApplication());
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(IDBAG_LIBRARY_PATH),
                                              "DllRegisterServer"),
              S_OK);
    Configure(0, kReportFailure | kReportTrace);
    data = std::make_shared<FakeData>();
    data->categories[kRoot].name = "Root";
    control = new PickerControlStandIn;
    sink = new RecordingSink;
    control->Advise<IActionConfirm>(static_cast<IActionConfirm*>(sink.p));
    control->Advise<IActionNotify>(static_cast<IActionConfirm*>(sink.p));
  }
  void TearDown() override {
    core.reset();
    sink.Release();
    control.Release();
    CoUninitialize();
    ReportTest::TearDown();
  }

  GUID NewId() {
    GUID id = kRoot;
    id.Data1 = ++lastId_;
    return id;
  }
  GUID Cat(const GUID& parent, const std::string& name) {
    const GUID id = NewId();
    data->categories[id].name = name;
    data->categories[parent].subcats.push_back(id);
    return id;
  }
  GUID Obj(const GUID& category, const std::string& name, LONG type = kTypeNoFile) {
    const GUID id = NewId();
    data->objects[id] = FakeObject{name, type};
    data->categories[category].objects.push_back(id);
    return id;
  }
  // The name of an id in the test's tree.
  std::string NameOf(const GUID& id) const {
    if (auto c = data->categories.find(id); c != data->categories.end()) return c->second.name;
    if (auto o = data->objects.find(id); o != data->objects.end()) return o->second.name;
    return id == GUID_NULL ? "(none)" : GuidToString(id);
  }

  // A new tree over the data, with objects shown and check boxes when asked, at the root.
  void Load(bool showRoot = false, bool objects = false, bool checkBoxes = false,
            std::unique_ptr<IconCache> icons = nullptr) {
    core = std::make_unique<ArkTreeCore>(std::make_unique<FakeSource>(data),
                                         std::make_unique<ArkTreeImages>(std::move(icons)));
    core->SetTimers(&timers);
    core->SetListener(&listener);
    core->SetActionFirer(&control->points);
    const TreeOptions defaults;
    core->SetOptions(defaults.a | (objects ? 0x100 : 0), defaults.b | (checkBoxes ? 0x100 : 0), 0);
    core->SetRoot(kRoot, showRoot);
  }

  // The tree as text: one line per item, indented by depth, "*" after a marked item's name.
  std::string Outline() {
    std::string text;
    Outline(&core->RootPosition(), 0, &text);
    return text;
  }
  void Outline(ArkNode* parent, int depth, std::string* text) {
    for (const auto& child : parent->children) {
      *text += std::string(static_cast<size_t>(depth) * 2, ' ') + child->info.name +
               (child->marked ? "*" : "") + "\n";
      Outline(child.get(), depth + 1, text);
    }
  }
  // The first item of that name, depth first.
  ArkNode* Node(const std::string& name) {
    ArkNode* found = nullptr;
    ArkTreeItems::Walk(&core->RootPosition(), [&](ArkNode* node) {
      if (!found && node->info.name == name) found = node;
      return !found;
    });
    return found;
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (ArkNode* node : core->Selection()) names.push_back(node->info.name);
    return names;
  }
  // What the sink heard since the last call, as "<action> <names>".
  std::vector<std::string> Heard() {
    std::vector<std::string> lines;
    for (const RecordingSink::Heard& h : sink->heard) {
      std::string line = h.action == ActionID_SelectionChanged   ? "selected"
                         : h.action == ActionID_FocusGained      ? "focus"
                         : h.action == ActionID_Marked           ? "checked"
                         : h.action == ActionID_Unmarked         ? "unchecked"
                         : h.action == ActionID_ItemUpdated      ? "category updated"
                         : h.action == ActionID_ItemUpdatedOther ? "object updated"
                                                                 : GuidToString(h.action);
      for (const GUID& id : h.ids) line += " " + NameOf(id);
      lines.push_back(line);
    }
    sink->heard.clear();
    return lines;
  }
  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  std::shared_ptr<FakeData> data;
  FakeTimers timers;
  CountingListener listener;
  Face<PickerControlStandIn> control;
  Face<RecordingSink> sink;
  std::unique_ptr<ArkTreeCore> core;

 private:
  DWORD lastId_ = 0x100;
};

}  // namespace pickertest
