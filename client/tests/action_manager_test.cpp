// The action manager: finding the control of an action through an object's and a category's
// action handlers, running it in a control host window with the test control, bringing a running
// pair to the front, a host that declines, and closing every running action while hosts end
// their pairs.
#include <string>
#include <vector>

#include "client/ActionManager/ActionManager.h"
#include "client/ActionManager/UIHost.h"
#include "client/tests/action_fakes.h"
#include "client/tests/fake_action_handler.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/tests/test_control/test_control.h"
#include "store/interfaces/PelPersist.h"

namespace {

using clienttest::FakeHost;

// A control that takes what the manager hands it.
class StartedControl final : public ComObject<IActionControl, IPelPersist> {
 public:
  HRESULT SetHostIdentity(IHostIdentity* given) override {
    identity = given;
    return S_OK;
  }
  HRESULT SetObject(IPelItem* given) override {
    object = given;
    return S_OK;
  }
  HRESULT SetParameter(LONG, LONG) override { return S_OK; }
  HRESULT SetObject(IPropertySet* set, GUID id) override {
    boundSet = set;
    boundId = id;
    return S_OK;
  }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

  IHostIdentity* identity = nullptr;  // not held: compared only
  IPelItem* object = nullptr;
  IPropertySet* boundSet = reinterpret_cast<IPropertySet*>(1);
  GUID boundId = GUID_NULL;
};

class ActionManagerTest : public clienttest::UiServerTest {
 protected:
  void SetUp() override {
    UiServerTest::SetUp();
    manager = new ActionManager;
    manager->AddRef();
    searchable = NewCategory("Searchable");
    Face<ICategory> category = Get(searchable);
    ASSERT_EQ(category->AddHandler(CLSID_FakeActionHandler), S_OK);
    plain = NewCategory("Plain");
  }
  void TearDown() override {
    manager->Release();
    UiServerTest::TearDown();
  }
  // A new stored object in the category, opened.
  Face<IPelItem> NewObject(const GUID& category) {
    Face<IPelItem> item;
    EXPECT_EQ(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                               reinterpret_cast<void**>(&item.p)),
              S_OK);
    GUID id = GUID_NULL;
    EXPECT_EQ(item->CreateInCategory(category, &id), S_OK);
    return item;
  }
  static GUID IdOf(IPelItem* item) {
    GUID id{};
    item->GetID(&id);
    return id;
  }
  // The failure reports logged so far.
  std::vector<std::string> Failures() {
    std::vector<std::string> failures;
    for (const std::string& line : LogLines()) {
      const std::vector<std::string> fields = Fields(line);
      if (fields.size() > 7 && fields[2] != "Trace output" && fields[2].find("Lifetime") != 0)
        failures.push_back(fields[7]);
    }
    return failures;
  }

  ActionManager* manager = nullptr;
  GUID searchable = GUID_NULL;
  GUID plain = GUID_NULL;
  MemoryLayoutStore layouts;
};

TEST_F(ActionManagerTest, TheControlIsFoundThroughTheObjectFirstThenTheCategory) {
  ExpectReport("Failed first try at an OCX for action");
  ExpectReport("Failed second try at an OCX for action");
  ExpectReport("Failed third try at an OCX for action");
  Face<IPelItem> object = NewObject(searchable);
  const ActionPair search{IdOf(object.p), ActionID_Search};
  // The object aggregates its category's handler.
  EXPECT_EQ(manager->FindOcxForAction(search, nullptr, object.p, GUID_NULL), CLSID_TestControl);
  // Opened by its id when the caller has no object.
  EXPECT_EQ(manager->FindOcxForAction(search, nullptr, nullptr, GUID_NULL), CLSID_TestControl);
  // An object elsewhere: its first try is reported, the category's handler answers.
  Face<IPelItem> elsewhere = NewObject(plain);
  EXPECT_EQ(manager->FindOcxForAction(ActionPair{IdOf(elsewhere.p), ActionID_Search}, nullptr,
                                      elsewhere.p, searchable),
            CLSID_TestControl);
  std::vector<std::string> failures = Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "Failed first try at an OCX for action " + GuidToString(ActionID_Search) +
                             ": AggregateDepthwise returned 0x80004002.");
  // An action nobody performs: each try is reported.
  EXPECT_EQ(manager->FindOcxForAction(ActionPair{search.object, ActionID_Paste}, nullptr, object.p,
                                      searchable),
            GUID_NULL);
  failures = Failures();
  failures.erase(failures.begin());
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "Failed second try at an OCX for action " + GuidToString(ActionID_Paste) +
                             ": GetOCXClsidFor returned 0x80008011.");
  EXPECT_EQ(failures[1], "Failed third try at an OCX for action " + GuidToString(ActionID_Paste) +
                             ": the category's GetOCXClsidFor returned 0x80008011.");
}

TEST_F(ActionManagerTest, AnObjectWithoutAHandlerWhoseCategoryHasNoneGivesEFailAndThreeReports) {
  ExpectReport("Failed first try at an OCX for action");
  ExpectReport("A COM interface method returned 0x80004002");
  ExpectReport("Failed third try at an OCX for action");
  Face<IPelItem> object = NewObject(plain);
  FacePtr<FakeHost> host(new FakeHost);
  ActionPair pair{IdOf(object.p), ActionID_Search};
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, plain, host.p), E_FAIL);
  EXPECT_EQ(Failures().size(), 3u);
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(manager->RunningCount(), 0);
}

TEST_F(ActionManagerTest, ActivateObjectRunsTheTestControlInAHostWindowOncePerPair) {
  ExpectReport("A COM interface method returned");  // the new id names no stored object
  UIHost window(&layouts);
  ASSERT_TRUE(window.Create(nullptr, "Search"));
  ActionPair pair{GUID_NULL, ActionID_Search};
  EXPECT_EQ(manager->ActivateObject(nullptr, nullptr, searchable, window.Site()), E_INVALIDARG);
  EXPECT_EQ(manager->ActivateObject(&pair, nullptr, searchable, nullptr), E_INVALIDARG);
  ASSERT_EQ(manager->ActivateObject(&pair, nullptr, searchable, window.Site()), S_OK);
  EXPECT_NE(pair.object, GUID_NULL) << "a new id, written back";
  ASSERT_TRUE(window.ControlCreated());
  EXPECT_EQ(window.IdentityGuid(), CLSID_TestControl);
  EXPECT_EQ(window.Site()->Manager(), manager);
  EXPECT_EQ(manager->RunningCount(), 1);

  // The identity names the object and carries the manager's context.
  HostIdentity* identity = window.Site()->GetIdentity();
  GUID named{};
  identity->GetObjectID(&named);
  EXPECT_EQ(named, pair.object);
  Face<IGuidList> contexts;
  ASSERT_EQ(identity->GetContextList(&contexts.p), S_OK);
  EXPECT_EQ(contexts->InSet(ContextID_ItemAction), S_OK);

  // Asking again brings the first window to the front; a second window is not used.
  UIHost second(&layouts);
  ASSERT_TRUE(second.Create(nullptr, "Search"));
  EXPECT_EQ(manager->ActivateObject(&pair, nullptr, searchable, second.Site()), S_FALSE);
  EXPECT_FALSE(second.ControlCreated());
  EXPECT_EQ(second.Site()->Manager(), nullptr);

  // Closing the window ends the pair.
  window.SendMessage(WM_CLOSE);
  EXPECT_EQ(manager->RunningCount(), 0);
  EXPECT_TRUE(manager->FindItemAction(pair).p == nullptr);
}

TEST_F(ActionManagerTest, TheStartedControlGetsTheIdentityAndTheObject) {
  Face<IPelItem> object = NewObject(searchable);
  FacePtr<FakeHost> host(new FakeHost);
  StartedControl* control = new StartedControl;
  control->AddRef();
  host->control = static_cast<IActionControl*>(control);
  ActionPair pair{IdOf(object.p), ActionID_Search};
  ASSERT_EQ(manager->ActivateObject(&pair, object.p, GUID_NULL, host.p), S_OK);
  EXPECT_EQ(host->hosted, CLSID_TestControl);
  EXPECT_EQ(control->identity, static_cast<IHostIdentity*>(host->GetIdentity()));
  EXPECT_EQ(control->object, object.p);
  EXPECT_EQ(control->boundSet, nullptr) << "bound to the object by its id alone";
  EXPECT_EQ(control->boundId, pair.object);
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, GUID_NULL, host.p), S_FALSE);
  EXPECT_EQ(host->activations, 1);
  EXPECT_TRUE(manager->CloseItemAction(pair));
  EXPECT_FALSE(manager->CloseItemAction(pair)) << "no longer running";
  host->control = nullptr;
  control->Release();
}

TEST_F(ActionManagerTest, ActivateObjectAnswersAFailureWhenTheHostDeclinesAndKeepsNothing) {
  Face<IPelItem> object = NewObject(searchable);
  ActionPair pair{IdOf(object.p), ActionID_Search};
  FacePtr<FakeHost> cannot(new FakeHost);
  cannot->canHost = FALSE;
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, searchable, cannot.p), E_FAIL);

  FakeHost* declines = new FakeHost;
  declines->AddRef();
  declines->hosts = FALSE;
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, searchable, declines), E_FAIL);
  EXPECT_EQ(manager->RunningCount(), 0);
  EXPECT_TRUE(manager->FindItemAction(pair).p == nullptr);
  EXPECT_EQ(declines->Manager(), nullptr);
  // The manager holds nothing of the host: the caller's release destroys it.
  EXPECT_EQ(declines->Release(), 0u);

  // The pair can run later in a host that takes it.
  FacePtr<FakeHost> takes(new FakeHost);
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, searchable, takes.p), S_OK);
  EXPECT_EQ(manager->RunningCount(), 1);
  EXPECT_TRUE(manager->CloseAll());
}

TEST_F(ActionManagerTest, AHostThatShowsNoControlDoesNotKeepThePairRunning) {
  // The host took the pair, but the control's class could not be made: asking again later must
  // start the action anew, not bring that empty host to the front.
  Face<IPelItem> object = NewObject(searchable);
  ActionPair pair{IdOf(object.p), ActionID_Search};
  FacePtr<FakeHost> empty(new FakeHost);
  empty->control = nullptr;
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, searchable, empty.p), E_FAIL);
  EXPECT_EQ(manager->RunningCount(), 0);
  FacePtr<FakeHost> shows(new FakeHost);
  EXPECT_EQ(manager->ActivateObject(&pair, object.p, searchable, shows.p), S_OK);
  EXPECT_EQ(empty->activations, 0);
  EXPECT_TRUE(manager->CloseAll());
}

TEST_F(ActionManagerTest, CloseAllAdvancesSafelyWhileHostsEndTheirPairs) {
  ExpectReport("A COM interface method returned");  // new ids name no stored objects
  std::vector<std::unique_ptr<UIHost>> windows;
  for (int i = 0; i < 3; ++i) {
    windows.push_back(std::make_unique<UIHost>(&layouts));
    ASSERT_TRUE(windows.back()->Create(nullptr, "Search"));
    ActionPair pair{GUID_NULL, ActionID_Search};
    ASSERT_EQ(manager->ActivateObject(&pair, nullptr, searchable, windows.back()->Site()), S_OK);
  }
  // Two actions on one object; the first one's host also ends the second when it closes.
  const GUID shared = MakeGuid("{C105E000-0000-4000-8000-000000000001}");
  FacePtr<FakeHost> first(new FakeHost), second(new FakeHost);
  ActionPair one{shared, ActionID_Search}, two{shared, ActionID_TestOther};
  ASSERT_EQ(manager->ActivateObject(&one, nullptr, searchable, first.p), S_OK);
  ASSERT_EQ(manager->ActivateObject(&two, nullptr, searchable, second.p), S_OK);
  ASSERT_EQ(manager->RunningCount(), 5);
  first->onUnhost = [&](const ActionPair&) { manager->CloseItemAction(two); };

  EXPECT_TRUE(manager->CloseAll());
  EXPECT_EQ(manager->RunningCount(), 0);
  for (const auto& window : windows) EXPECT_EQ(window->Handle(), nullptr) << "closed";

  // A host that will not let its pair go makes CloseAll answer false; the pair keeps running.
  FacePtr<FakeHost> stubborn(new FakeHost);
  stubborn->unhosts = FALSE;
  ActionPair kept{GUID_NULL, ActionID_Search};
  ASSERT_EQ(manager->ActivateObject(&kept, nullptr, searchable, stubborn.p), S_OK);
  EXPECT_FALSE(manager->CloseAll());
  EXPECT_EQ(manager->RunningCount(), 1);
  stubborn->unhosts = TRUE;
  EXPECT_TRUE(manager->CloseAll());
  EXPECT_TRUE(manager->CloseAll()) << "nothing runs";
}

TEST_F(ActionManagerTest, AManagerThatGoesFirstLeavesItsHostsWithoutALinkToIt) {
  FacePtr<FakeHost> host(new FakeHost);
  ActionPair pair{MakeGuid("{C105E000-0000-4000-8000-000000000009}"), ActionID_Search};
  ExpectReport("A COM interface method returned");
  ASSERT_EQ(manager->ActivateObject(&pair, nullptr, searchable, host.p), S_OK);
  EXPECT_EQ(host->Manager(), manager);
  manager->Release();
  manager = new ActionManager;
  manager->AddRef();
  EXPECT_EQ(host->Manager(), nullptr);
  EXPECT_TRUE(host->Unhost(pair)) << "ending the pair tells nobody";
}

}  // namespace
