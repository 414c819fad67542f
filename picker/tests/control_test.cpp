// The picker control as hosts use it, over the real server on the offscreen platform: created by
// class id through the registry and embedded in a host window, driven through IArkChooser and
// IArkChooserSelection with its actions heard by an advised sink, its focus told to the host; and
// driven the same way from a host in another process.
#include <QProcess>

#include "picker/tests/picker_host_fixture.h"
#include "platform/com/remoting.h"
#include "platform/shell/input_objects.h"

namespace pickertest {
namespace {

TEST_F(PickerControlTest, TheHostEmbedsThePickerByClassIdAndDrivesItThroughItsInterfaces) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID note = NewObject("note.txt", {work});
  const GUID plan = NewObject("plan.txt", {work, garden});
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}))
      << testing::PrintToString(Shown());

  // The root, shown or not (any other value than 1 counts as not).
  EXPECT_EQ(chooser->SetCategoryState(work, 1), S_OK);
  EXPECT_TRUE(ShowsEventually({"Work"}));
  EXPECT_EQ(chooser->SetCategoryState(ArkID_CategoryTree, 2), S_OK);
  EXPECT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));

  // Selection by id, heard by the sink.
  sink->heard.clear();
  EXPECT_EQ(chooser->SelectCategory(work, TRUE), S_OK);
  ASSERT_EQ(sink->heard.size(), 1u);
  EXPECT_EQ(sink->heard[0].action, ActionID_SelectionChanged);
  EXPECT_EQ(sink->heard[0].ids, std::vector<GUID>{work});
  EXPECT_EQ(chooser->SelectCategory(work, TRUE), PEL_E_NOSUCHCATEGORY_LOOKUP)
      << "the current item is not selected again";
  EXPECT_EQ(chooser->SelectCategory(GUID_NULL, FALSE), S_OK);

  // Options.
  EXPECT_EQ(chooser->GetOptions(nullptr), E_INVALIDARG);
  EXPECT_EQ(chooser->SetOptions(0x01010001, 0x01000001, 0x102), S_OK);
  ArkChooserOptions options{};
  EXPECT_EQ(chooser->GetOptions(&options), S_OK);
  EXPECT_EQ(options.a, 0x01010001u);
  EXPECT_EQ(options.b, 0x01000001u);
  EXPECT_EQ(options.c, 2) << "the low byte";
  EXPECT_EQ(chooser->SetSettingsText("Tamsel Categories"), S_OK);
  HWND pane = GetDlgItem(picker.ControlWindow(), 3826);
  ASSERT_NE(pane, nullptr);
  HWND toolbar = GetDlgItem(pane, 0xE800);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(IsWindowVisible(toolbar));
  RECT tree{};
  GetWindowRect(Window::FromWidget(Tree(), true)->Handle(), &tree);
  RECT bar{};
  GetWindowRect(toolbar, &bar);
  EXPECT_GE(tree.top, bar.bottom) << "the tree lies under the toolbar";
  POINT paneTop{0, 0};
  ClientToScreen(pane, &paneTop);
  EXPECT_GT(bar.top, paneTop.y) << "the caption lies above the toolbar";

  // Marks: none, then those of a bag, an enumerator and an object's categories.
  Face<IIdBag> none;
  EXPECT_EQ(selection->GetSelected(&none.p), S_OK);
  EXPECT_EQ(none.p, nullptr);
  EXPECT_EQ(selection->SetMarked(Bag({work}).p, 0), S_OK);
  EXPECT_EQ(Selected(), std::vector<GUID>{work});
  Face<IIdBag> all;
  EXPECT_EQ(selection->GetMarked(&all.p), S_OK);
  const std::vector<GUID> everything = IdsOf(all.p);
  for (const GUID& id : {work, garden, ArkID_RemovedItems})
    EXPECT_NE(std::find(everything.begin(), everything.end(), id), everything.end());
  Face<ICategoryEnum> marked;
  ASSERT_EQ(chooser->EnumMarked(&marked.p), S_OK);
  Face<ICategory> first;
  ASSERT_EQ(marked->GetNext(&first.p), S_OK);
  GUID firstId = GUID_NULL;
  first->GetID(&firstId);
  EXPECT_EQ(firstId, work);
  EXPECT_EQ(marked->HasMore(), S_FALSE);
  const GUID loose = NewObject("loose.txt", {garden});
  EXPECT_EQ(chooser->AddObjectToMarked(loose), S_OK);
  EXPECT_TRUE(Holds(work, loose));
  EXPECT_EQ(chooser->MarkObjectCategories(plan), S_OK);
  std::vector<GUID> expected{work, garden};
  std::sort(expected.begin(), expected.end(), GuidLess());
  EXPECT_EQ(Selected(), expected);
  EXPECT_EQ(chooser->MarkObjectCategories(note), S_OK);
  EXPECT_EQ(Selected(), std::vector<GUID>{work});
  EXPECT_EQ(selection->SetMarked(Bag({garden}).p, 1), S_OK);
  EXPECT_EQ(Selected(), expected) << "kept marks stay";
  EXPECT_EQ(chooser->SetMarkedFromList(nullptr), S_OK);
  none.Release();
  EXPECT_EQ(selection->GetSelected(&none.p), S_OK);
  EXPECT_EQ(none.p, nullptr);

  // The focus: told to the host and to the sink; the side bar's interfaces answer it.
  Face<IInputObject> input;
  ASSERT_EQ(picker.Query(&input.p), S_OK);
  Face<IObjectWithSite> withSite;
  ASSERT_EQ(picker.Query(&withSite.p), S_OK);
  void* site = nullptr;
  EXPECT_EQ(withSite->GetSite(IID_IUnknown, &site), E_FAIL);
  Window elsewhere;
  ASSERT_TRUE(elsewhere.Create(host->Handle(), RECT{0, 410, 50, 440}, 7, WS_CHILD | WS_VISIBLE));
  SetFocus(elsewhere.Handle());
  EXPECT_TRUE(RunUntil([&] { return input->HasFocusIO() == S_FALSE; }));
  sink->heard.clear();
  host->codes.clear();
  EXPECT_EQ(chooser->Refresh(), S_OK);
  EXPECT_TRUE(RunUntil([&] { return input->HasFocusIO() == S_OK; }));
  EXPECT_NE(std::find(host->codes.begin(), host->codes.end(), NM_SETFOCUS), host->codes.end());
  ASSERT_FALSE(sink->heard.empty());
  EXPECT_EQ(sink->heard[0].action, ActionID_FocusGained);
}

// The class object a test registers for other processes: it hands out the hosted picker.
class HandOut final : public ComObject<IClassFactory> {
 public:
  explicit HandOut(IUnknown* control) : control_(control) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return control_->QueryInterface(iid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Face<IUnknown> control_;
};

inline constexpr CLSID kHandOut = MakeGuid("{5E1C0A7B-2D44-4C8E-9B61-7A3F0C5D2E91}");

TEST_F(PickerControlTest, AHostInAnotherProcessDrivesThePickerThroughItsInterfaces) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  Face<HandOut> factory(new HandOut(picker.Unknown()));
  // Other processes find the class as a local server's; it is published already, so nothing is
  // started.
  HKEY key = nullptr;
  const std::string server = "/usr/bin/true";
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT,
                           (tamsel::testing::ClassKey(kHandOut) + "\\LocalServer32").c_str(), 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                static_cast<DWORD>(server.size() + 1));
  RegCloseKey(key);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kHandOut, static_cast<IClassFactory*>(factory.p),
                                  CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  QProcess remote;
  remote.start(QString::fromUtf8(REMOTE_HOST_PATH),
               {QString::fromStdString(GuidToString(kHandOut))});
  ASSERT_TRUE(remote.waitForStarted());
  LineChannel channel(remote);
  auto ask = [&](const std::string& line) { return channel.Ask(line); };
  EXPECT_EQ(ask("connect"), "0x00000000");
  EXPECT_EQ(ask("select " + GuidToString(work)), "0x00000000");
  EXPECT_EQ(ask("heard"), "selected " + GuidToString(work));
  EXPECT_EQ(ask("select " + GuidToString(work)), "0x80008001");
  EXPECT_EQ(ask("mark " + GuidToString(work)), "0x00000000");
  EXPECT_EQ(ask("marked"), GuidToString(work));
  EXPECT_EQ(ask("options"), "00010001 01000001 0");
  EXPECT_EQ(ask("quit"), "bye");
  remote.waitForFinished(5000);
  CoRevokeClassObject(cookie);
  EXPECT_EQ(Selected(), std::vector<GUID>{work}) << "the marks were made in this process";
}

}  // namespace
}  // namespace pickertest
