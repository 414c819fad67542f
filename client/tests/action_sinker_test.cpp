// The host's action sink against a control with action connection points: connecting, what each
// kind of action is answered, drops and pastes imported through the import engine, the drop
// effects by format, and a drop that arrives while an import runs.
#include <string>
#include <vector>

#include "client/ActionManager/ActionSinker.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/tests/action_fakes.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace {

using clienttest::ActionControl;
using clienttest::RecordingImport;

// Drives a host's action sink through a fake control and checks what comes back. The fixture hands
// the sink a recording import engine and attaches it to the control; a test then plays the
// control, calling through Confirmer() or Notifier(). An accepted drop, paste or import runs the
// engine, which writes its steps to the shared calls list, and the result reaches the host through
// OnImported. Each check therefore pairs the returned HRESULT with the recorded steps, hook
// counts, message boxes or drop effect. The sink must be attached before any of this, and
// disconnected before its last reference goes.
const GUID kFirst = MakeGuid("{5E1EC700-0000-4000-8000-000000000001}");
const GUID kSecond = MakeGuid("{5E1EC700-0000-4000-8000-000000000002}");
const GUID kUnknownKind = MakeGuid("{5E1EC700-0000-4000-8000-0000000000FF}");

// A host's sink: records what its hooks were given and answers what the test sets.
class HostSink final : public ActionSinker {
 public:
  using ActionSinker::ActionSinker;
  // Zeroes the count before asking the bag, so a null bag reads as 0 while -1 still means that the
  // hook never ran.
  HRESULT OnImported(IIdBag* imported) override {
    ++importedCalls;
    importedCount = 0;
    if (imported) imported->GetLength(&importedCount);
    return importedResult;
  }
  HRESULT OnRemove(IUnknown*) override {
    ++removeCalls;
    return removeResult;
  }
  int importedCalls = 0;
  LONG importedCount = -1;
  // Set to something other than S_OK to show that the host's answer, and not a fixed success,
  // travels back to the control.
  HRESULT importedResult = S_OK;
  int removeCalls = 0;
  HRESULT removeResult = S_OK;
};

class ActionSinkerTest : public clienttest::UiServerTest {
 protected:
  // A host sink with a recording import, connected to a control with both points.
  void SetUp() override {
    UiServerTest::SetUp();
    // The engine's ownership moves into the sink, so the raw pointer is taken first. It is
    // borrowed and must not be used once the sink is gone.
    auto engine = std::make_unique<RecordingImport>();
    import = engine.get();
    import->calls = &calls;
    sink = new HostSink(std::move(engine));
    // This is the fixture's own reference, which TearDown gives back. Tests that create further
    // sinks take theirs by hand in the same way.
    sink->AddRef();
    ASSERT_TRUE(sink->AttachToOcx(&control));
  }
  void TearDown() override {
    // The connection points hold the sink too, so the connections are cut while the fixture's
    // reference still keeps it alive.
    sink->DisconnectFromSinks(&control);
    sink->Release();
    UiServerTest::TearDown();
  }
  // Hands the caller a raw pointer with a reference to give back, which is why the tests end with
  // data->Release().
  MemoryDataObject* Data(std::vector<std::pair<CLIPFORMAT, std::string>> formats) {
    return MemoryDataObject::Make(std::move(formats));
  }
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const commontest::ShownBox& box : Boxes()) texts.push_back(box.text);
    return texts;
  }

  // The first flag gives the control a confirmation point, the second a notification point.
  ActionControl control{true, true};
  std::vector<std::string> calls;
  RecordingImport* import = nullptr;
  HostSink* sink = nullptr;
};

TEST_F(ActionSinkerTest, ConnectingTwiceAdvisesEachInterfaceOnceAndConfirmComesFirst) {
  // SetUp has attached already, so this is the second call: it reports success but must not advise
  // again, and both counters stay at 1.
  EXPECT_TRUE(sink->AttachToOcx(&control));
  EXPECT_EQ(control.ConfirmPoint()->advised, 1);
  EXPECT_EQ(control.NotifyPoint()->advised, 1);
  EXPECT_EQ(control.Confirmer(), static_cast<IActionConfirm*>(sink));

  // A control without the notification point keeps the confirmation connection.
  ActionControl confirmOnly(true, false);
  Face<HostSink> other;
  other.p = new HostSink;
  other->AddRef();
  // False does not mean that nothing was connected: the confirmation point still holds the sink. A
  // caller must call DisconnectFromSinks after a failed attach as well.
  EXPECT_FALSE(other->AttachToOcx(&confirmOnly));
  EXPECT_EQ(confirmOnly.ConfirmPoint()->sinks.size(), 1u);
  bool traced = false;
  for (const std::string& line : LogLines())
    traced |= line.find(
                  "ActionSinker::ConnectToSinks: hosted OCX doesn't have an IActionNotify "
                  "sink (returned 0x80040200).") != std::string::npos;
  EXPECT_TRUE(traced);
  other->DisconnectFromSinks(&confirmOnly);
  EXPECT_TRUE(confirmOnly.ConfirmPoint()->sinks.empty());
  // Disconnecting also forgets the cookies, so none is left over that names a connection already
  // ended.
  EXPECT_TRUE(other->cookies.IsEmpty());

  // The sink answers IUnknown with its confirmation part, and keeps the server's pings.
  IUnknown* unknown = nullptr;
  // COM identity needs one fixed IUnknown pointer per object. The sink has two interface bases, so
  // the expected pointer is cast by way of IActionConfirm to pick one of them.
  ASSERT_EQ(sink->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(static_cast<IActionConfirm*>(sink)));
  unknown->Release();
  IKeepAlive* alive = nullptr;
  // Asked through the notification part, so that the query is shown to work from the other base
  // too.
  ASSERT_EQ(QueryInterfaceOf(static_cast<IActionNotify*>(sink), &alive), S_OK);
  EXPECT_EQ(alive->Ping(), S_OK);
  alive->Release();
}

TEST_F(ActionSinkerTest, NotificationsAreAnsweredByTheirKind) {
  import->gives = {{kFirst, DataEntry::kObject}, { kSecond, DataEntry::kCategory }};
  // The explicit length 5 keeps the terminating zero, which CF_TEXT data needs and a plain literal
  // would lose.
  MemoryDataObject* data = Data({{CF_TEXT, std::string("text\0", 5)}});
  struct Case {
    const char* what;
    GUID action;
    IUnknown* data;
    HRESULT result;
    std::vector<std::string> calls;
    // How often OnRemove must have run for this case; the rows other than the remove one expect 0,
    // so a stray call to the hook fails too.
    int removes;
  } cases[] = {
      {"selection changed", ActionID_SelectionChanged, nullptr, S_OK, {}, 0},
      {"selection set", ActionID_SelectionSet, nullptr, S_OK, {}, 0},
      {"focus gained", ActionID_FocusGained, nullptr, S_OK, {}, 0},
      {"an unknown kind", kUnknownKind, nullptr, S_OK, {}, 0},
      {"remove", ActionID_Remove, nullptr, S_FALSE, {}, 1},
      {"import data",
       ActionID_ImportData,
       data,
       S_OK,
       {"Reset", "ShowProgress", "MakeObjects", "CloseProgress", "Reset"},
       0},
      {"import data that is no data object", ActionID_ImportData, &control, E_INVALIDARG, {}, 0},
      {"paste",
       ActionID_Paste,
       nullptr,
       S_OK,
       {"Reset", "ShowProgress", "MakeObjectsFromClipboard", "CloseProgress", "Reset"},
       0},
  };
  // Differs from the S_OK that other kinds get, so the remove row proves that the hook's own
  // answer is returned.
  sink->removeResult = S_FALSE;
  for (const Case& c : cases) {
    calls.clear();
    sink->removeCalls = 0;
    // The unknown kind is accepted with S_OK here, whereas Confirm answers PEL_S_NOTHANDLED for
    // it. Data that is no data object is refused before the engine is even reset, hence that row's
    // empty call list.
    EXPECT_EQ(control.Notifier()->Notify(nullptr, c.action, c.data), c.result) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(sink->removeCalls, c.removes) << c.what;
  }
  // This counter is not reset in the loop, so it adds up over the table: one import of data and
  // one paste make 2.
  EXPECT_EQ(sink->importedCalls, 2);
  EXPECT_EQ(sink->importedCount, 2) << "the bag of every imported entry";
  data->Release();
}

TEST_F(ActionSinkerTest, ConfirmationsAreAnsweredByTheirKindAndFilesAreNeverDeleted) {
  // Both texts are compared whole with the boxes shown, so a change of wording in the sink must be
  // repeated here.
  const std::string noDeletion = "Deletion of actual files is not permitted from this area.";
  const std::string removeFailed =
      "There were problems removing one or more items.  This is unexpected and will probably "
      "continue to fail.  If this continues to fail, quit the report creation and try again.";
  struct Case {
    const char* what;
    GUID action;
    HRESULT removeResult;
    HRESULT result;
    std::vector<std::string> shown;
  } cases[] = {
      {"delete files, though the host removes", ActionID_DeleteFiles, S_OK, S_FALSE, {noDeletion}},
      {"remove items", ActionID_RemoveItems, S_OK, S_OK, {}},
      {"remove items that fail", ActionID_RemoveItems, E_FAIL, S_FALSE, {removeFailed}},
      {"an unknown kind", kUnknownKind, S_OK, PEL_S_NOTHANDLED, {}},
      {"remove, which is notified", ActionID_Remove, S_OK, PEL_S_NOTHANDLED, {}},
  };
  for (const Case& c : cases) {
    Boxes().clear();
    // In the first row the hook would succeed and the answer is still S_FALSE: deleting files does
    // not depend on the host. In the failing row E_FAIL becomes S_FALSE plus a message box, so the
    // control never sees the host's error code.
    sink->removeResult = c.removeResult;
    EXPECT_EQ(control.Confirmer()->Confirm(nullptr, c.action, nullptr), c.result) << c.what;
    EXPECT_EQ(ShownTexts(), c.shown) << c.what;
    // The type is masked because it can carry button flags besides the icon. For rows without
    // boxes the loop does nothing, and the text comparison above covers them.
    for (const commontest::ShownBox& box : Boxes())
      EXPECT_EQ(box.type & MB_ICONSTOP, MB_ICONSTOP) << c.what;
  }
  // The base sink's hooks do not handle removal: that counts as done.
  Face<ActionSinker> base;
  base.p = new ActionSinker;
  base->AddRef();
  EXPECT_EQ(base->Confirm(nullptr, ActionID_RemoveItems, nullptr), S_OK);
  EXPECT_EQ(base->OnImported(nullptr), PEL_S_NOTHANDLED);
}

TEST_F(ActionSinkerTest, ADropIsImportedAndTheImportedSetGoesToTheHost) {
  import->gives = {{ kFirst, DataEntry::kObject }};
  MemoryDataObject* data = Data({{CF_TEXT, std::string("text\0", 5)}});
  // 99 is none of the effects expected here, so a sink that left the output unwritten would be
  // noticed.
  DWORD effect = 99;
  sink->importedResult = S_FALSE;
  EXPECT_EQ(control.Notifier()->Drop(nullptr, data, DROPEFFECT_MOVE, &effect), S_FALSE)
      << "the host's answer";
  // S_FALSE is a success code, so the effect asked for still stands; compare the failing import
  // below, which leaves 0.
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(sink->importedCount, 1);
  // The engine is reset on both sides of a run: first to drop entries of an earlier one, last so
  // that none linger. The progress display is closed before the final reset.
  EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "ShowProgress", "MakeObjects",
                                             "CloseProgress", "Reset"}));
  EXPECT_TRUE(import->Entries().empty()) << "reset at the end";

  import->result = E_FAIL;
  effect = 99;
  EXPECT_EQ(control.Notifier()->Drop(nullptr, data, DROPEFFECT_COPY, &effect), E_FAIL);
  EXPECT_EQ(effect, 0u);
  EXPECT_EQ(sink->importedCalls, 1) << "a failed import reaches no host";

  // The list still holds the steps of the drops above and must be emptied before it can show that
  // this one started nothing.
  calls.clear();
  effect = 99;
  EXPECT_EQ(control.Notifier()->Drop(nullptr, &control, DROPEFFECT_COPY, &effect), E_INVALIDARG);
  EXPECT_TRUE(calls.empty()) << "no data object: nothing imported";

  // Without an import engine a drop fails.
  Face<ActionSinker> bare;
  bare.p = new ActionSinker;
  bare->AddRef();
  // Set back to 99, so that the 0 expected below must have been written by this drop.
  effect = 99;
  EXPECT_EQ(bare->Drop(nullptr, data, DROPEFFECT_COPY, &effect), E_FAIL);
  EXPECT_EQ(effect, 0u);
  data->Release();
}

TEST_F(ActionSinkerTest, TheDropEffectFollowsTheOfferedFormats) {
  // Registering a name that exists yields the same number, so these match the sink's own formats.
  // Registered numbers fit the 16 bits of CLIPFORMAT.
  const auto format = [](const char* name) {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormat(name));
  };
  struct Case {
    const char* what;
    std::vector<CLIPFORMAT> offered;
    // Bits of DROPEFFECT: copy 1, move 2, link 4. The parameter goes both ways, and allowedAfter
    // is what the sink leaves in it. For files 7 loses the move bit and becomes 5, with link (4)
    // chosen; for a URL 6 becomes 4 in the same way. An identifier bag keeps 7 and gets copy (1).
    DWORD allowed;
    DWORD effect;
    DWORD allowedAfter;
  } cases[] = {
      {"an identifier bag", {format("Pellin.IdBag")}, 7, 1, 7},
      {"files", {CF_HDROP}, 7, 4, 5},
      {"a URL, move and link allowed", {format("UniformResourceLocator")}, 6, 4, 4},
      {"a category set alone", {format("Pellin.CategorySet")}, 7, 0, 0},
  };
  for (const Case& c : cases) {
    MemoryDataObject* data = Data({});
    // The content is a dummy, since the effect is expected to follow from which formats are
    // offered.
    for (CLIPFORMAT f : c.offered) data->Put(f, "x");
    // GetDropEffect writes to both, so the constant table row is copied first.
    DWORD allowed = c.allowed, effect = 99;
    EXPECT_EQ(control.Confirmer()->GetDropEffect(nullptr, data, &allowed, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.what;
    EXPECT_EQ(allowed, c.allowedAfter) << c.what;
    data->Release();
  }
  DWORD allowed = 7;
  EXPECT_EQ(control.Confirmer()->GetDropEffect(nullptr, nullptr, &allowed, nullptr), E_INVALIDARG);
}

TEST_F(ActionSinkerTest, ADropDuringARunningImportIsRefusedAndLeavesItsStateAlone) {
  import->gives = {{kFirst, DataEntry::kObject}, { kSecond, DataEntry::kObject }};
  MemoryDataObject* data = Data({{CF_TEXT, std::string("text\0", 5)}});
  // The starting values differ from every expected answer, so the checks also fail if the nested
  // calls never happen.
  HRESULT nestedDrop = E_UNEXPECTED, nestedPaste = E_UNEXPECTED, nestedImport = E_UNEXPECTED;
  DWORD nestedEffect = 99, nestedAllowed = 7, overEffect = 99;
  // The import pumps the loop: another drop, a paste and an import arrive meanwhile.
  import->during = [&] {
    // Runs inside the engine while the outer Drop is still on the stack. It captures locals by
    // reference, so they must outlive every import that can call it.
    nestedDrop = control.Notifier()->Drop(nullptr, data, DROPEFFECT_COPY, &nestedEffect);
  nestedPaste = control.Notifier()->Notify(nullptr, ActionID_Paste, nullptr);
  nestedImport = control.Notifier()->Notify(nullptr, ActionID_ImportData, data);
  control.Confirmer()->GetDropEffect(nullptr, data, &nestedAllowed, &overEffect);
};
DWORD effect = 0;
EXPECT_EQ(control.Notifier()->Drop(nullptr, data, DROPEFFECT_COPY, &effect), S_OK);
// A refusal is S_FALSE and not an error code, with the effect set to 0 so that the drag source
// sees nothing taken.
EXPECT_EQ(nestedDrop, S_FALSE);
EXPECT_EQ(nestedEffect, 0u);
EXPECT_EQ(nestedPaste, S_FALSE);
EXPECT_EQ(nestedImport, S_FALSE);
EXPECT_EQ(nestedAllowed, 0u) << "a drag over the control shows that no drop is taken";
EXPECT_EQ(overEffect, 0u);
EXPECT_EQ(sink->importedCount, 2) << "the running import kept its entries";
// One run's steps and no more: a nested call that reached the engine would add its own Reset and
// wipe the entries of the running import.
EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "ShowProgress", "MakeObjects", "CloseProgress",
                                           "Reset"}));
// If the running mark stayed set, each later drop would be refused; the next drop confirms that it
// is cleared.
EXPECT_FALSE(sink->Importing());
// After the import the next drop is taken again.
EXPECT_EQ(control.Notifier()->Drop(nullptr, data, DROPEFFECT_COPY, &effect), S_OK);
// The second drop runs the hook again, which still uses the data object, so it is released last.
data->Release();
}  // namespace

}  // namespace
