// The search control with its dialog and result view, made by class id in a window of the test,
// against the real server: a search shows its temporary category, saves it, is searched again;
// links of the result page open outside, and one the desktop cannot open is told, however late;
// a dialog closed during a search leaves its job to the worker; nothing a result named is purged
// when the temporary category lets go of it.
#include <QWebEngineView>
#include <filesystem>
#include <fstream>

#include "Common/COM/guid.h"
#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/PopupManager.h"
#include "Common/PrimaryDB.h"
#include "client/CategoryFace.h"
#include "client/PelItemFace.h"
#include "client/StockWeb.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/registry/registry.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_pages.h"
#include "platform/ui/window_api.h"
#include "search/Scout/ResultCategory.h"
#include "search/Scout/ScoutCtrl.h"
#include "search/Scout/ScoutIds.h"
#include "search/Scout/ScoutResources.h"
#include "search/tests/search_server_fixture.h"
#include "testsupport/component_library.h"
#include "testsupport/recording_opener.h"
#include "testsupport/users_folder.h"

namespace searchtest {
namespace {

using namespace scout;

constexpr int kWaitMs = 20000;

class SearchDialogTest : public SearchServerTest {
 protected:
  void SetUp() override {
    SearchServerTest::SetUp();
    ASSERT_TRUE(frame_.Create(nullptr, RECT{0, 0, 700, 500}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  void TearDown() override {
    host_.Destroy();
    frame_.DestroyWindow();
    RunUntil([] { return false; }, 100);
    SearchServerTest::TearDown();
  }

  // The control made by class id, as the action manager's host makes it.
  void MakeControl() {
    ASSERT_EQ(host_.Create(CLSID_Scout, frame_.Handle(), RECT{0, 0, 700, 500}, 5), S_OK);
    dialog_ = GetDlgItem(host_.ControlWindow(), 10);
    ASSERT_NE(dialog_, nullptr);
  }
  // The control made here, with its window in the frame (one reference); NULL when it fails.
  ScoutCtrl* MakeOwnControl() {
    auto* control = new ScoutCtrl;
    control->AddRef();
    HWND window = nullptr;
    RECT rect{0, 0, 700, 500};
    if (control->CreateControlWindow(frame_.Handle(), &rect, 5, nullptr, &window) != S_OK) {
      control->Release();
      return nullptr;
    }
    return control;
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::string Text(int id) const { return WindowText(Item(id)); }
  void Click(int id) { SendMessage(Item(id), BM_CLICK, 0, 0); }

  // Types the text, starts the search and waits until it finished.
  void RunSearch(const std::string& text) {
    SetWindowText(Item(kSearchText), text.c_str());
    Click(kStartButton);
    EXPECT_EQ(Text(kStartButton), kStopText);
    EXPECT_TRUE(IsWindowVisible(Item(kProgress)));
    ASSERT_TRUE(RunUntil([&] { return Text(kStartButton) == kStartText; }, kWaitMs));
    EXPECT_FALSE(IsWindowVisible(Item(kProgress)));
  }

  // The temporary categories under "Removed Items" (by name).
  std::vector<std::pair<GUID, std::string>> Temporaries() {
    std::vector<std::pair<GUID, std::string>> found;
    Interface<ICategory> removed = services_->GetCategory(ArkID_RemovedItems);
    Face<ICategoryEnum> walk;
    if (FAILED(removed->ListSubcats(&walk.p)) || !walk.p) return found;
    while (walk->HasMore() == S_OK) {
      Face<ICategory> child;
      if (FAILED(walk->GetNext(&child.p)) || !child.p) break;
      const std::string name = PelServices::GetCategoryName(
          Interface<ICategory>(InterfaceQuery{child.p, IID_OF(ICategory), false}));
      GUID id = GUID_NULL;
      child->GetID(&id);
      if (name.rfind("Temporary search resuls for: ", 0) == 0) found.emplace_back(id, name);
    }
    return found;
  }
  std::vector<GUID> ObjectsOf(const GUID& category) {
    Face<IObjectEnum> ids;
    Interface<ICategory> found = services_->GetCategory(category);
    if (found.IsEmpty() || FAILED(found->ListDecreed(&ids.p))) return {};
    return ListIds(ids.p);
  }
  std::vector<GUID> SubcategoriesOf(const GUID& category) {
    std::vector<GUID> ids;
    Interface<ICategory> found = services_->GetCategory(category);
    Face<ICategoryEnum> walk;
    if (found.IsEmpty() || FAILED(found->ListSubcats(&walk.p)) || !walk.p) return ids;
    while (walk->HasMore() == S_OK) {
      Face<ICategory> child;
      if (FAILED(walk->GetNext(&child.p)) || !child.p) break;
      GUID id = GUID_NULL;
      child->GetID(&id);
      ids.push_back(id);
    }
    return ids;
  }
  // The page the result view shows.
  std::string ShownUrl() {
    Window* face = Window::FromHandle(dialog_);
    auto* view = face ? face->Widget()->findChild<QWebEngineView*>() : nullptr;
    return view ? view->url().toString().toStdString() : "";
  }
  bool ShowsCategory(const GUID& id) {
    std::string text = GuidToString(id);
    return ShownUrl().find(text.substr(1, text.size() - 2)) != std::string::npos;
  }

  // The texts of the message boxes shown so far; forgotten with `clear`.
  static std::vector<std::string> BoxTexts(bool clear = false) {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    if (clear) Boxes().clear();
    return texts;
  }

  Window frame_;
  ControlHost host_;
  HWND dialog_ = nullptr;
};

TEST_F(SearchDialogTest, ASearchFinishesIntoItsTemporaryCategorySavesAndIsReusedByTheNext) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  const GUID pears = Category(fruit, "Pears");
  const GUID pear = Object(fruit, "Pear", "a pear tart");
  const GUID apple = Object(fruit, "Apple", "apple");
  RefreshCache();
  MakeControl();
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kNamesCheck), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCategoryNamesCheck), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kContentCheck), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveButton)));
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveName)));

  RunSearch("pear pears");
  auto temporaries = Temporaries();
  ASSERT_EQ(temporaries.size(), 1u);
  const GUID temporary = temporaries[0].first;
  EXPECT_EQ(temporaries[0].second, "Temporary search resuls for: pear pears");
  EXPECT_EQ(ObjectsOf(temporary), std::vector<GUID>{pear});
  EXPECT_EQ(SubcategoriesOf(temporary), std::vector<GUID>{pears}) << "a category as a subcategory";
  EXPECT_EQ(Text(kSaveName), "Search results for: pear pears");
  EXPECT_TRUE(IsWindowEnabled(Item(kSaveButton)));
  EXPECT_TRUE(IsWindowEnabled(Item(kSaveName)));
  EXPECT_TRUE(RunUntil([&] { return ShowsCategory(temporary); }, kWaitMs)) << ShownUrl();

  // Saved under "Saved Searches" with its name; the save controls wait for the next results.
  SetWindowText(Item(kSaveName), "My pears");
  Click(kSaveButton);
  ASSERT_EQ(BoxTexts(true), std::vector<std::string>{kSaved});
  const std::vector<GUID> saved = SubcategoriesOf(ArkID_SavedSearches);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(services_->GetObjectName(saved[0], 2), "My pears");
  EXPECT_EQ(ObjectsOf(saved[0]), std::vector<GUID>{pear});
  EXPECT_EQ(SubcategoriesOf(saved[0]), std::vector<GUID>{pears});
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveButton)));
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveName)));

  // The second search reuses the category: the first results are gone, its name is new.
  RunSearch("apple");
  temporaries = Temporaries();
  ASSERT_EQ(temporaries.size(), 1u);
  EXPECT_EQ(temporaries[0].first, temporary);
  EXPECT_EQ(temporaries[0].second, "Temporary search resuls for: apple");
  EXPECT_EQ(ObjectsOf(temporary), std::vector<GUID>{apple});
  EXPECT_TRUE(SubcategoriesOf(temporary).empty()) << "the subcategories of the last search go too";

  // An empty name saves nothing.
  SetWindowText(Item(kSaveName), "");
  Click(kSaveButton);
  EXPECT_EQ(BoxTexts(true), std::vector<std::string>{kNoSaveName});
  EXPECT_EQ(SubcategoriesOf(ArkID_SavedSearches).size(), 1u);

  // No hits: an empty category, nothing to save.
  RunSearch("zzzunfound");
  EXPECT_TRUE(ObjectsOf(temporary).empty());
  EXPECT_FALSE(IsWindowEnabled(Item(kSaveButton)));

  // The control goes: so does its temporary category, and what it held stays where it was.
  host_.Destroy();
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_NE(std::find(SubcategoriesOf(fruit).begin(), SubcategoriesOf(fruit).end(), pears),
            SubcategoriesOf(fruit).end());
}

// A link followed in the result page opens outside the control, through the desktop's opener; the
// result page stays.
TEST_F(SearchDialogTest, ALinkOfTheResultPageOpensOutsideAndThePageStays) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  const GUID pears = Category(fruit, "Pears");
  RefreshCache();
  MakeControl();
  RunSearch("pears");
  const GUID temporary = Temporaries().at(0).first;
  ASSERT_TRUE(RunUntil([&] { return ShowsCategory(temporary); }, kWaitMs)) << ShownUrl();
  Window* face = Window::FromHandle(dialog_);
  auto* view = face->Widget()->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  // The page's link to the category found.
  const std::string idText = GuidToString(pears);
  const std::string link =
      "document.querySelector(\"a[href*='" + idText.substr(1, idText.size() - 2) + "' i]\")";
  auto hasLink = std::make_shared<bool>(false);
  ASSERT_TRUE(RunUntil(
      [&] {
        view->page()->runJavaScript(
            QString::fromStdString(link + " != null"),
            [hasLink](const QVariant& found) { *hasLink = found.toBool(); });
        return *hasLink;
      },
      kWaitMs));

  tamsel::testing::RecordingOpener opener(home());
  view->page()->runJavaScript(QString::fromStdString(link + ".click()"));
  ASSERT_TRUE(RunUntil([&] { return PathFileExists((home() + "/opened").c_str()); }, kWaitMs));
  const std::string url = opener.Opened();
  EXPECT_NE(url.find(idText.substr(1, idText.size() - 2)), std::string::npos) << url;
  RunUntil([] { return false; }, 2000);
  EXPECT_TRUE(ShowsCategory(temporary)) << ShownUrl();
  EXPECT_TRUE(BoxTexts().empty()) << "an opened link is not told";
}

// A clipping's link in the results that the desktop cannot open (no application is set for it) is
// told in a box that names the link, when the opener fails at once and when it fails seconds
// later, long after the link was handed over; the result page stays.
TEST_F(SearchDialogTest, AResultLinkTheDesktopCannotOpenIsToldWithTheLinkHoweverLate) {
  // Without the popup component the message comes as a plain message box, which the test records.
  ASSERT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, tamsel::testing::ClassKey(CLSID_PopupManager).c_str()),
            ERROR_SUCCESS);
  SetWebClippingsPath(home() + "/Clips");
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  StockWeb clipping;
  ASSERT_TRUE(clipping.CapturePage(
      "<html><head><title>Pear tart</title></head><body><p>A pear tart</p></body></html>", "",
      "http://example.test/tart"));
  ASSERT_EQ(clipping.Commit(), S_OK);
  ASSERT_EQ(services_->GetCategory(fruit)->AddObject(clipping.id), S_OK);
  EXPECT_TRUE(ObjectFace(clipping.id).SetName("Pear tart"));
  const std::string page = clipping.GetIndexURI();
  ASSERT_EQ(PathText::SchemeOf(page), "file") << page;
  RefreshCache();
  MakeControl();
  RunSearch("tart");
  const GUID temporary = Temporaries().at(0).first;
  ASSERT_TRUE(RunUntil([&] { return ShowsCategory(temporary); }, kWaitMs)) << ShownUrl();
  auto* view = Window::FromHandle(dialog_)->Widget()->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  const std::string link = "document.querySelector(\"a[href^='file:']\")";
  auto href = std::make_shared<std::string>();
  ASSERT_TRUE(RunUntil(
      [&] {
        view->page()->runJavaScript(
            QString::fromStdString(link + " ? " + link + ".href : ''"),
            [href](const QVariant& found) { *href = found.toString().toStdString(); });
        return !href->empty();
      },
      kWaitMs));
  EXPECT_EQ(PathText::FromUrl(*href), PathText::FromUrl(page));

  // The desktop's opener knows no application for it, and says so at once or after seconds.
  tamsel::testing::RecordingOpener opener(home());
  for (const int seconds : {0, 3}) {
    SCOPED_TRACE(seconds);
    Boxes().clear();
    opener.FailAfter(seconds);
    view->page()->runJavaScript(QString::fromStdString(link + ".click()"));
    ASSERT_TRUE(RunUntil([&] { return PathFileExists((home() + "/opened").c_str()); }, kWaitMs));
    EXPECT_EQ(PathText::FromUrl(opener.Opened()), PathText::FromUrl(page));
    if (seconds > 0) {
      RunUntil([] { return false; }, 2000);
      EXPECT_TRUE(Boxes().empty()) << "told before the opener ended";
    }
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }, kWaitMs)) << "nothing was said";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Cannot open the link");
    // What went wrong, then the link as the page gave it.
    const std::string text = Boxes()[0].text;
    const std::string lead =
        "<p>Tamsel could not open this link: no application on this desktop is set to open "
        "it.</p><p>";
    const size_t start = text.find(lead);
    const size_t end = text.find("</p>", start + lead.size());
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << text;
    EXPECT_EQ(PathText::FromUrl(text.substr(start + lead.size(), end - start - lead.size())),
              PathText::FromUrl(page))
        << text;
    EXPECT_TRUE(ShowsCategory(temporary)) << ShownUrl();
  }
}

// Stop asks the engine to end: the button says so until the worker is done, then the partial
// result is shown. A dialog closed during a search asks the engine to stop and leaves the job to
// the worker, which ends alone (the job is freed by whichever lets go last).
TEST_F(SearchDialogTest, AStoppedOrClosedSearchEndsAloneWithWhatItFound) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "<p>some words of a long page</p>\n";
  for (int i = 0; i < 12; ++i) Clip(Object(fruit, "Page " + std::to_string(i), ""), big);
  RefreshCache();

  ScoutCtrl* control = MakeOwnControl();
  ASSERT_NE(control, nullptr);
  SearchFace& face = control->Face();
  SetDlgItemText(face.Handle(), kSearchText, "page");
  SendMessage(face.GetDlgItem(kStartButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(face.Searching());
  SendMessage(face.GetDlgItem(kStartButton), BM_CLICK, 0, 0);
  EXPECT_EQ(WindowText(face.GetDlgItem(kStartButton)), kStoppingText);
  ASSERT_TRUE(RunUntil([&] { return !face.Searching(); }, kWaitMs));
  EXPECT_EQ(WindowText(face.GetDlgItem(kStartButton)), kStartText);
  EXPECT_EQ(face.Job()->stop.load(), 1);
  EXPECT_NE(face.TemporaryCategory(), GUID_NULL) << "the partial result is shown";

  // Closed while the next search runs.
  SendMessage(face.GetDlgItem(kStartButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(face.Searching());
  std::shared_ptr<SearchJob> job = face.Job();
  EXPECT_EQ(job->done.load(), 0);
  control->Release();
  EXPECT_EQ(job->stop.load(), 1);
  EXPECT_TRUE(RunUntil([&] { return job->done != 0; }, kWaitMs));
  EXPECT_TRUE(RunUntil([&] { return job.use_count() == 1; }, kWaitMs)) << "the worker let go";
  EXPECT_TRUE(Temporaries().empty());
}

// Something that only the temporary category still holds (the user removed it from its last
// category while it was a result) is kept in "Removed Items" when the category lets go of it, by
// the next search or when the control goes; the orphanage purges none of it.
TEST_F(SearchDialogTest, NothingAResultNamedIsPurgedWhenTheTemporaryCategoryLetsGo) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  const GUID quince = Object(fruit, "Quince", "");
  const GUID quinces = Category(fruit, "Quinces");
  const GUID medlar = Object(fruit, "Medlar", "");
  RefreshCache();
  MakeControl();
  RunSearch("quince quinces");
  const GUID temporary = Temporaries().at(0).first;
  ASSERT_EQ(ObjectsOf(temporary), std::vector<GUID>{quince});
  ASSERT_EQ(SubcategoriesOf(temporary), std::vector<GUID>{quinces});
  Interface<ICategory> fruitCategory = services_->GetCategory(fruit);
  ASSERT_EQ(fruitCategory->ForgetObject(quince), S_OK);
  ASSERT_EQ(fruitCategory->ForgetSubcat(quinces), S_OK);

  RunSearch("medlar");
  ASSERT_EQ(ObjectsOf(temporary), std::vector<GUID>{medlar});
  EXPECT_FALSE(PelItemFace(guid(quince)).IsEmpty()) << "the object is still stored";
  EXPECT_FALSE(services_->GetCategory(quinces).IsEmpty()) << "the category still exists";
  const std::vector<GUID> removedObjects = ObjectsOf(ArkID_RemovedItems);
  EXPECT_NE(std::find(removedObjects.begin(), removedObjects.end(), quince), removedObjects.end());
  const std::vector<GUID> removedCategories = SubcategoriesOf(ArkID_RemovedItems);
  EXPECT_NE(std::find(removedCategories.begin(), removedCategories.end(), quinces),
            removedCategories.end());

  // The same when the control goes while the category holds the last link.
  ASSERT_EQ(fruitCategory->ForgetObject(medlar), S_OK);
  host_.Destroy();
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_FALSE(PelItemFace(guid(medlar)).IsEmpty());
  const std::vector<GUID> removedAfter = ObjectsOf(ArkID_RemovedItems);
  EXPECT_NE(std::find(removedAfter.begin(), removedAfter.end(), medlar), removedAfter.end());
}

// When adding the results to the new category ends in an exception, the user is told the save
// failed, never that it succeeded; the save controls stay for another try.
TEST_F(SearchDialogTest, ASaveWhoseAddingFailedSaysSo) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  Object(fruit, "Plum", "");
  RefreshCache();
  ScoutCtrl* control = MakeOwnControl();
  ASSERT_NE(control, nullptr);
  dialog_ = control->Face().Handle();
  RunSearch("plum");
  ASSERT_TRUE(IsWindowEnabled(Item(kSaveButton)));
  control->Face().SetResultAdder(
      [](ICategory*, IGuidList*) { throw InterfaceExcep(E_FAIL, nullptr, IID_OF(IGuidList)); });
  Click(kSaveButton);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSaveFailed});
  EXPECT_TRUE(IsWindowEnabled(Item(kSaveButton)));
  control->Release();
}

// A search in an open window after the record came to name a folder of the user's (a text of the
// user's named as the store's journal in it): no search runs, and the user is told why, in a box
// naming the folder.
TEST_F(SearchDialogTest, ASearchOnARecordNamingAFolderOfTheUsersSaysSo) {
  MakeControl();
  const std::string notes = home() + "/notes";
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(notes));
  PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", notes);
  SetWindowText(Item(kSearchText), "pear");
  Click(kStartButton);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, kBoxCaption);
  EXPECT_EQ(Boxes()[0].text, NoDatabaseInFolderText(notes));
  EXPECT_EQ(Text(kStartButton), kStartText);
  EXPECT_FALSE(IsWindowVisible(Item(kProgress)));
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_TRUE(tamsel::testing::FolderOfTheUsersIsUntouched(notes));
}

// The control lists its one property page; the page, made by its class id as a property frame
// makes it, shows its template in the frame's window and says its title and size.
TEST_F(SearchDialogTest, TheControlListsItsPropertyPageWhichShowsInAFrame) {
  MakeControl();
  Face<ISpecifyPropertyPages> specify;
  ASSERT_EQ(host_.Query(&specify.p), S_OK);
  CAUUID pages{0, nullptr};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], CLSID_ScoutPropPage);
  CoTaskMemFree(pages.pElems);

  Face<IPropertyPage> page;
  ASSERT_EQ(CoCreateInstance(CLSID_ScoutPropPage, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IPropertyPage), reinterpret_cast<void**>(&page.p)),
            S_OK);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_STREQ(info.pszTitle, "General");
  const RECT size = MapDialogUnits(RECT{0, 0, 250, 62}, 8);
  EXPECT_EQ(info.size.cx, size.right);
  EXPECT_EQ(info.size.cy, size.bottom);
  CoTaskMemFree(info.pszTitle);
  IUnknown* objects[] = {host_.Unknown()};
  EXPECT_EQ(page->SetObjects(1, objects), S_OK);
  const RECT place{10, 10, 10 + size.right, 10 + size.bottom};
  ASSERT_EQ(page->Activate(frame_.Handle(), &place, TRUE), S_OK);
  const HWND shown = GetDlgItem(frame_.Handle(), 0);  // the page's window, id 0
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(page->Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
}

}  // namespace
}  // namespace searchtest
