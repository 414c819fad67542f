// Property sheets driven as a user drives them: a tabbed sheet with Apply, a three-page wizard, a
// one-page wizard as the administration's wizards run it, modal and modeless; the page
// callbacks and handles.
#include "platform/ui/property_sheet.h"

#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"
#include "platform/ui/keys.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/sheet_test_pages.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;
using namespace sheet_test;
using Log = std::vector<std::string>;

// Ids by which a wizard page can name another as the one to go to. The first is also the number of
// the template registered below.
constexpr UINT kFirstPageId = 710, kSecondPageId = 711, kThirdPageId = 712;

// Registered once for the whole program, so that a page record can name its template by module and
// number instead of by pointer.
TAMSEL_RESOURCES([](ResourceTable& r) { r.Dialog(kFirstPageId, PageTemplate("From resources")); });

const DialogTemplate kGeneral = PageTemplate("General");
const DialogTemplate kLinks = PageTemplate("Links");
const DialogTemplate kNotes = PageTemplate("Notes");

// What the sheet's callback runs once the sheet is up, inside its loop.
std::function<void(HWND)> script;

// The sheet reports that it is ready before its loop runs, so the script is posted with a zero
// timer and runs inside the loop. With no script set, nothing is posted, as for the modeless
// sheets.
int RunScript(HWND sheet, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && script)
    QTimer::singleShot(0, [sheet] {
      // The script is moved to a local before it runs, so it stays alive until it ends even if the
      // shared variable is changed meanwhile.
      auto run = std::move(script);
      run(sheet);
    });
  return 0;
}

// Adds the callback flag to whatever the caller asks for, since without it no script would start.
// The header keeps only a pointer to the page array, so the array must outlive the call to
// PropertySheet.
PROPSHEETHEADER Header(HPROPSHEETPAGE* pages, UINT count, DWORD flags) {
  PROPSHEETHEADER header;
  header.dwFlags = flags | PSH_USECALLBACK;
  header.pszCaption = "Clip";
  header.nPages = count;
  header.phpage = pages;
  header.pfnCallback = &RunScript;
  return header;
}

// Gives null once the sheet has ended, which is how the modeless tests tell a finished sheet from
// one that is still up.
HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void Click(HWND sheet, int button) { QTest::mouseClick(Item(sheet, button), Qt::LeftButton); }

bool Shows(HWND sheet, int button) {
  HWND item = GetDlgItem(sheet, button);
  return item && IsWindowVisible(item);
}

// False for a button that is missing, hidden or disabled. Where the difference matters, the tests
// also ask Shows: a wizard's Back button is shown on the first page but not usable.
bool Usable(HWND sheet, int button) {
  return Shows(sheet, button) && IsWindowEnabled(GetDlgItem(sheet, button));
}

// Gives the widget the keyboard and waits until it has it.
QWidget* Focus(QWidget* widget) {
  // The window is activated first, because a widget in an inactive window doesn't get the keyboard
  // even when it is its window's focus widget.
  widget->window()->activateWindow();
  widget->setFocus();
  EXPECT_TRUE(RunUntil([&] { return widget->hasFocus(); }));
  return widget;
}

QWidget* FocusName(HWND page) { return Focus(Item(page, kNameEdit)); }

class PropertySheetTest : public UiTest {
 protected:
  void TearDown() override {
    // A script captures its test's locals by reference, so one that never ran must not be left for
    // the next test's sheet.
    script = nullptr;
    UiTest::TearDown();
  }
  Log log;
};

TEST_F(PropertySheetTest, ATabbedSheetAppliesEveryPageMadeAndOkClosesItWhileCancelAppliesNothing) {
  LogPage general(&kGeneral, "general", &log), links(&kLinks, "links", &log),
      notes(&kNotes, "notes", &log);
  HPROPSHEETPAGE pages[] = {general.CreatePage(), links.CreatePage(), notes.CreatePage()};
  // PSH_PROPTITLE adds the word to the caption: "Clip" becomes "Clip Properties".
  PROPSHEETHEADER header = Header(pages, 3, PSH_PROPTITLE);
  script = [&](HWND sheet) {
    EXPECT_EQ(WindowText(sheet), "Clip Properties");
    EXPECT_FALSE(Usable(sheet, ID_APPLY_NOW)) << "nothing to apply yet";
    SendMessage(sheet, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>("Done"));
    SendMessage(sheet, PSM_SHOWWIZBUTTONS, 0, PSWIZB_FINISH | PSWIZB_CANCEL);
    EXPECT_EQ(WindowText(GetDlgItem(sheet, IDOK)), "OK") << "a wizard's messages do nothing here";
    EXPECT_TRUE(Usable(sheet, IDOK) && Usable(sheet, IDCANCEL));
    auto* tabs = Window::FromHandle(sheet)->Widget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Links");
    // Goes straight from the first page to the third, so the second has no window yet and must be
    // missing from the Apply log below.
    tabs->setCurrentIndex(2);  // as a click on the tab does
    EXPECT_EQ(CurrentPage(sheet), notes.Handle());
    EXPECT_FALSE(IsWindowVisible(general.Handle()));
    EXPECT_EQ(links.Handle(), nullptr) << "a page never shown has no window";
    QTest::keyClicks(FocusName(notes.Handle()), "Sea");
    EXPECT_TRUE(Usable(sheet, ID_APPLY_NOW)) << "PSM_CHANGED enables Apply";
    log.clear();
    Click(sheet, ID_APPLY_NOW);
    // The current page is asked to let go first, then the pages made so far apply in sheet order,
    // and the current page is made active again because the sheet stays open.
    EXPECT_EQ(log, (Log{"notes:killactive", "general:apply", "notes:apply", "notes:setactive"}));
    EXPECT_EQ(notes.text, "Sea");
    EXPECT_FALSE(Usable(sheet, ID_APPLY_NOW)) << "applied";

    // Apply stays enabled while any page holds changes.
    SendMessage(sheet, PSM_SETCURSEL, 1, 0);
    // Two pages are marked changed. Clearing the first leaves the second's changes, so Apply stays
    // enabled; clearing the second disables it.
    general.SetModified();
    links.SetModified();
    general.SetModified(FALSE);
    EXPECT_TRUE(Usable(sheet, ID_APPLY_NOW));
    links.SetModified(FALSE);
    EXPECT_FALSE(Usable(sheet, ID_APPLY_NOW));

    // A page that refuses its changes is shown, and the sheet stays.
    general.refuseApply = 1;
    log.clear();
    Click(sheet, IDOK);
    EXPECT_EQ(log, (Log{"links:killactive", "general:apply(closing)"}));
    EXPECT_EQ(CurrentPage(sheet), general.Handle());
    // Cleared so that the check after PropertySheet returns sees just the second OK.
    log.clear();
    Click(sheet, IDOK);
  };
  // The result is 1 when changes were applied and 0 when the sheet was cancelled, as in the loop
  // below.
  EXPECT_EQ(PropertySheet(&header), 1);
  // All three pages apply now, since links got its window when it was selected above. No page is
  // made active afterwards, because the sheet closes.
  EXPECT_EQ(log, (Log{"general:killactive", "general:apply(closing)", "links:apply(closing)",
                      "notes:apply(closing)"}));
  EXPECT_EQ(general.Handle(), nullptr) << "the pages' windows go with the sheet";

  // Both ways of cancelling ask the page first and then reset it; only the reset entry tells the
  // close box from the button. The page objects are reused, with new handles for each sheet.
  for (bool closeBox : {false, true}) {
    log.clear();
    HPROPSHEETPAGE again[] = {general.CreatePage(), links.CreatePage()};
    header = Header(again, 2, 0);
    script = [&](HWND sheet) {
      QTest::keyClicks(FocusName(general.Handle()), "x");
      EXPECT_TRUE(Usable(sheet, ID_APPLY_NOW));
      if (closeBox)
        Window::FromHandle(sheet)->Widget()->close();
      else
        Click(sheet, IDCANCEL);
    };
    EXPECT_EQ(PropertySheet(&header), 0) << "nothing applied";
    // The links page was never shown, so it is neither asked nor reset, and no apply entry appears
    // although text was typed.
    EXPECT_EQ(log, (Log{"general:setactive", "general:querycancel",
                        closeBox ? "general:reset(closebox)" : "general:reset"}));
  }
}

TEST_F(PropertySheetTest, AThreePageWizardMovesByItsButtonsAndAPageMayRefuseToBeLeft) {
  const DialogTemplate kChoose = PageTemplate("Choose"), kConfirm = PageTemplate("Confirm"),
                       kDone = PageTemplate("Done");
  LogPage choose(&kChoose, "choose", &log, kFirstPageId),
      confirm(&kConfirm, "confirm", &log, kSecondPageId), done(&kDone, "done", &log, kThirdPageId);
  // Each page states the buttons it wants while it is current: the first has no Back, and the last
  // offers Finish instead of Next.
  choose.wizardButtons = PSWIZB_NEXT;
  confirm.wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
  done.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
  HPROPSHEETPAGE pages[] = {choose.CreatePage(), confirm.CreatePage(), done.CreatePage()};
  PROPSHEETHEADER header = Header(pages, 3, PSH_WIZARD);
  script = [&](HWND sheet) {
    EXPECT_EQ(WindowText(sheet), "Clip");
    EXPECT_TRUE(Shows(sheet, ID_WIZBACK));
    EXPECT_FALSE(Usable(sheet, ID_WIZBACK));
    EXPECT_TRUE(Usable(sheet, ID_WIZNEXT));
    EXPECT_FALSE(Shows(sheet, ID_WIZFINISH));
    EXPECT_FALSE(Shows(sheet, ID_APPLY_NOW));
    log.clear();
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(log, (Log{"choose:wiznext", "choose:killactive", "confirm:setactive"}));
    EXPECT_TRUE(Usable(sheet, ID_WIZBACK));

    // Refuses once. The page is told of Next and asked to let go, but no other page becomes
    // active; the same click succeeds the second time.
    confirm.refuseLeaving = 1;
    log.clear();
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(log, (Log{"confirm:wiznext", "confirm:killactive"}));
    EXPECT_EQ(CurrentPage(sheet), confirm.Handle()) << "the page refused to be left";

    log.clear();
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(log, (Log{"confirm:wiznext", "confirm:killactive", "done:setactive"}));
    EXPECT_TRUE(Usable(sheet, ID_WIZFINISH)) << "Finish in Next's place";
    EXPECT_FALSE(Shows(sheet, ID_WIZNEXT));
    // The low word of the answer is the default button's id; the high word only says that there is
    // one.
    EXPECT_EQ(LOWORD(SendMessage(sheet, DM_GETDEFID, 0, 0)), ID_WIZFINISH);

    log.clear();
    Click(sheet, ID_WIZBACK);
    EXPECT_EQ(log, (Log{"done:wizback", "done:killactive", "confirm:setactive"}));
    EXPECT_TRUE(Usable(sheet, ID_WIZNEXT));
    EXPECT_FALSE(Shows(sheet, ID_WIZFINISH));

    // A page that skips itself, and a page that names the page to go to.
    SendMessage(sheet, PSM_SETCURSEL, 0, 0);
    // The skipping page is still told it is becoming active and declines then, so it appears in
    // the log. The sheet carries on in the direction it was going: to done after Next, to choose
    // after Back.
    confirm.skip = true;
    log.clear();
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(log,
              (Log{"choose:wiznext", "choose:killactive", "confirm:setactive", "done:setactive"}));
    log.clear();
    Click(sheet, ID_WIZBACK);
    EXPECT_EQ(log,
              (Log{"done:wizback", "done:killactive", "confirm:setactive", "choose:setactive"}));
    confirm.skip = false;
    // The page names its successor by id, so the sheet jumps from the first to the third page and
    // confirm doesn't appear in the log.
    choose.next = kThirdPageId;
    log.clear();
    Click(sheet, ID_WIZNEXT);
    EXPECT_EQ(log, (Log{"choose:wiznext", "choose:killactive", "done:setactive"}));

    // The first Return is refused and leaves the wizard open; the second ends it. Finish sends the
    // current page a single wizfinish, with no killactive or apply.
    done.refuseFinish = 1;
    log.clear();
    QTest::keyClick(FocusName(done.Handle()), Qt::Key_Return);  // the default button: Finish
    EXPECT_EQ(log, (Log{"done:wizfinish"}));
    EXPECT_NE(CurrentPage(sheet), nullptr) << "the page kept the wizard open";
    log.clear();
    QTest::keyClick(FocusName(done.Handle()), Qt::Key_Return);
  };
  EXPECT_EQ(PropertySheet(&header), 1);
  EXPECT_EQ(log, (Log{"done:wizfinish"}));
}

TEST_F(PropertySheetTest, AOnePageWizardRunsInTheModalLoopAndTurnsCancelIntoClose) {
  const DialogTemplate kWork = {"Database creation",
                                240,
                                90,
                                {{DialogItem::Static, -1, "Create a database here.", 7, 7, 200, 9},
                                 {DialogItem::Progress, 8, "", 7, 40, 226, 9}}};
  LogPage work(&kWork, "work", &log);
  UINT refs = 0;
  // The counter must be set in the record before CreatePage, since making the handle raises it to
  // 1. It returns to 0 when the handle is destroyed with the sheet.
  work.Record().dwFlags |= PSP_USEREFPARENT;
  work.Record().pcRefParent = &refs;
  QImage banner(301, 64, QImage::Format_RGB32);
  banner.fill(QColor(0, 0, 160));
  HBITMAP bitmap = BitmapFromImage(banner);
  HPROPSHEETPAGE pages[] = {work.CreatePage()};
  EXPECT_EQ(refs, 1u);
  PROPSHEETHEADER header = Header(pages, 1, PSH_WIZARD | PSH_MODELESS | PSH_HEADER);
  header.hbmHeader = bitmap;
  // A modeless call returns the sheet's window instead of a result, hence the cast.
  const HWND sheet = reinterpret_cast<HWND>(PropertySheet(&header));
  ASSERT_NE(sheet, nullptr);
  SendMessage(sheet, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>("&Create Database"));
  EXPECT_FALSE(Shows(sheet, ID_WIZBACK));
  EXPECT_FALSE(Shows(sheet, ID_WIZNEXT));
  EXPECT_TRUE(Usable(sheet, IDOK)) << "Finish is the sheet's IDOK";
  EXPECT_EQ(WindowText(GetDlgItem(sheet, IDOK)), "&Create Database");
  EXPECT_EQ(LOWORD(SendMessage(sheet, DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_TRUE(Usable(sheet, IDCANCEL));

  // The band: white across the sheet's width behind the banner, the banner at its left.
  const QImage face = Window::FromHandle(sheet)->Widget()->grab().toImage();
  // The sheet is drawn into an image to check the band: (10, 10) lies in the banner, while a point
  // 3 pixels from the right edge lies beyond it. Row 63 is the last of a band 64 high, and row 70
  // is below it.
  EXPECT_EQ(face.pixelColor(10, 10), QColor(0, 0, 160));
  EXPECT_EQ(face.pixelColor(face.width() - 3, 32), QColor(Qt::white));
  EXPECT_EQ(face.pixelColor(face.width() - 3, 63), QColor(Qt::white));
  EXPECT_NE(face.pixelColor(face.width() - 3, 70), QColor(Qt::white)) << "the band ends at 64";
  RECT place{};
  // GetWindowRect gives screen coordinates, so the page's corner is converted to the sheet's own
  // before it is compared with the band's height.
  GetWindowRect(work.Handle(), &place);
  POINT top{place.left, place.top};
  ScreenToClient(sheet, &top);
  EXPECT_GT(top.y, 64) << "the page lies below the band";

  // The key press is queued first because the next call blocks until a button ends the loop.
  QTimer::singleShot(
      0, [&] { QTest::keyClick(Focus(Window::FromHandle(sheet)->Widget()), Qt::Key_Return); });
  // Finish ends the loop but not the sheet, so the owner can do its work with the page still
  // showing and then run the loop again.
  EXPECT_EQ(RunPropertySheetLoop(sheet), IDOK);
  EXPECT_EQ(log, (Log{"work:setactive", "work:wizfinish"}));
  ASSERT_TRUE(IsWindow(sheet)) << "the sheet stays for the work";
  EXPECT_EQ(CurrentPage(sheet), work.Handle());

  // The work is done: only Close is left, and Return presses it.
  SendMessage(sheet, PSM_CANCELTOCLOSE, 0, 0);
  EXPECT_EQ(WindowText(GetDlgItem(sheet, IDCANCEL)), "Close");
  EXPECT_TRUE(Usable(sheet, IDCANCEL));
  EXPECT_FALSE(Usable(sheet, IDOK));
  // The default button moves to Close, so the same Return key that started the work now dismisses
  // the sheet, and the page gets the usual cancel questions.
  EXPECT_EQ(LOWORD(SendMessage(sheet, DM_GETDEFID, 0, 0)), IDCANCEL);
  log.clear();
  QTimer::singleShot(
      0, [&] { QTest::keyClick(Focus(Window::FromHandle(sheet)->Widget()), Qt::Key_Return); });
  EXPECT_EQ(RunPropertySheetLoop(sheet), IDCANCEL);
  EXPECT_EQ(log, (Log{"work:querycancel", "work:reset"}));

  // A button pressed while no loop runs is answered by the next loop at once.
  SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(CurrentPage(sheet), nullptr) << "ended: the owner may destroy it";
  // The press was answered before this loop began, so the loop must return the stored result
  // instead of waiting for another button. A null sheet gives -1.
  EXPECT_EQ(RunPropertySheetLoop(sheet), IDCANCEL);
  EXPECT_EQ(RunPropertySheetLoop(nullptr), -1);

  // The loop never destroys the sheet; its owner does. That takes the page's window and handle
  // along, while the bitmap remains the caller's to delete afterwards.
  DestroyWindow(sheet);
  EXPECT_EQ(work.Handle(), nullptr);
  EXPECT_EQ(refs, 0u) << "the page's handle went with the sheet";
  DeleteObject(bitmap);
}

TEST_F(PropertySheetTest, AModelessTabbedSheetTakesTheDialogKeysWithoutALoopOfItsOwn) {
  LogPage general(&kGeneral, "general", &log);
  HPROPSHEETPAGE pages[] = {general.CreatePage()};
  PROPSHEETHEADER header = Header(pages, 1, PSH_MODELESS | PSH_NOAPPLYNOW);
  const HWND sheet = reinterpret_cast<HWND>(PropertySheet(&header));
  ASSERT_NE(sheet, nullptr);
  // PSH_NOAPPLYNOW leaves the button out altogether instead of hiding it, so the lookup itself
  // gives null.
  EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
  QWidget* edit = FocusName(general.Handle());
  QTest::keyClicks(edit, "Sea");
  // No loop of the sheet's own is running, so the sheet must recognise Escape from ordinary event
  // handling.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(log, (Log{"general:setactive", "general:querycancel", "general:reset"}));
  EXPECT_EQ(CurrentPage(sheet), nullptr);
  // 0 stands for a cancelled sheet. The window still exists, so the result can be read until the
  // owner destroys it.
  EXPECT_EQ(SendMessage(sheet, PSM_GETRESULT, 0, 0), 0);
  EXPECT_EQ(RunPropertySheetLoop(sheet), IDCANCEL);

  log.clear();
  // With the refusal set, the page is asked but not reset, and it is the current page again
  // although the sheet had ended before.
  general.refuseCancel = true;
  QTest::keyClick(FocusName(general.Handle()), Qt::Key_Escape);
  EXPECT_EQ(CurrentPage(sheet), general.Handle()) << "the page kept the sheet open";
  // What a loop of the owner's would ask: the sheet takes its dialog keys only.
  MSG key{GetDlgItem(general.Handle(), kNameEdit), WM_KEYDOWN, 'A', 0, 0, {}};
  // A letter is left to the edit field, whereas Return is taken and acts as OK: the page lets go,
  // applies "Sea" and the result becomes 1.
  EXPECT_FALSE(SendMessage(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&key)));
  key.wParam = VK_RETURN;
  EXPECT_TRUE(SendMessage(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&key)));
  EXPECT_EQ(log, (Log{"general:querycancel", "general:killactive", "general:apply(closing)"}));
  EXPECT_EQ(general.text, "Sea");
  EXPECT_EQ(SendMessage(sheet, PSM_GETRESULT, 0, 0), 1);
  DestroyWindow(sheet);
}

// The callbacks of page 2 and whether it may be made, as the test sets them.
Log callbacks;
bool refuseCreation = false;

// Logs each call with the record's lParam, as in "create 7". Returning 0 for PSPCB_CREATE refuses
// the page its window; the other messages get 1. No window is passed, since none has been made at
// these points.
UINT PageCallback(HWND hwnd, UINT message, PROPSHEETPAGE* page) {
  EXPECT_EQ(hwnd, nullptr);
  const char* what = message == PSPCB_ADDREF   ? "addref"
                     : message == PSPCB_CREATE ? "create"
                                               : "release";
  callbacks.push_back(std::string(what) + " " + std::to_string(page->lParam));
  return message == PSPCB_CREATE && refuseCreation ? 0 : 1;
}

TEST_F(PropertySheetTest, PageCallbacksFollowTheHandleAndAPageRefusedItsWindowLeavesTheSheet) {
  for (bool refuse : {false, true}) {
    callbacks.clear();
    refuseCreation = refuse;
    // The sheet makes the handles from these records itself. The first names its template by
    // number in this module, the second points to one directly.
    PROPSHEETPAGE records[2];
    records[0].hInstance = ThisModule();
    records[0].pszTemplate = kFirstPageId;
    records[1].dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK | PSP_USETITLE;
    records[1].pResource = &kLinks;
    // With PSP_USETITLE this replaces the template's own title, so the tab reads "Bindings"
    // instead of "Links". The header picks the start page by the same text.
    records[1].pszTitle = "Bindings";
    records[1].pfnCallback = &PageCallback;
    records[1].lParam = 7;
    PROPSHEETHEADER header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_USEPSTARTPAGE;
    header.nPages = 2;
    header.ppsp = records;
    header.pStartPage = "Bindings";
    header.pfnCallback = &RunScript;
    script = [&](HWND sheet) {
      auto* tabs = Window::FromHandle(sheet)->Widget()->findChild<QTabBar*>();
      if (refuse) {
        EXPECT_EQ(tabs->count(), 1) << "the page refused left the sheet";
        EXPECT_EQ(tabs->tabText(0).toStdString(), "From resources");
      } else {
        EXPECT_EQ(tabs->tabText(1).toStdString(), "Bindings");
        EXPECT_EQ(SendMessage(sheet, PSM_HWNDTOINDEX,
                              SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0),
                  1)
            << "the start page named by its title";
      }
      // The start page is made as the sheet opens, so addref and create are logged by now. A
      // refused page has been released as well, which makes three; otherwise release comes when
      // the sheet closes.
      EXPECT_EQ(callbacks.size(), refuse ? 3u : 2u) << "released at once when refused";
      Click(sheet, IDCANCEL);
    };
    EXPECT_EQ(PropertySheet(&header), 0);
    EXPECT_EQ(callbacks, (Log{"addref 7", "create 7", "release 7"}));
  }
  // The flag is shared by the whole file's pages, so it is put back before more are made.
  refuseCreation = false;

  // A handle no sheet took goes with DestroyPropertySheetPage, once.
  PROPSHEETPAGE record;
  record.dwFlags = PSP_DLGINDIRECT;
  record.pResource = &kNotes;
  HPROPSHEETPAGE page = CreatePropertySheetPage(&record);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(page));
  EXPECT_FALSE(DestroyPropertySheetPage(page));
  // Without PSP_DLGINDIRECT the template is looked up by number. 999 isn't registered, so no
  // handle is made and there is nothing to destroy.
  record.dwFlags = 0;
  record.hInstance = ThisModule();
  record.pszTemplate = 999;
  EXPECT_EQ(CreatePropertySheetPage(&record), nullptr) << "no such template";
}

TEST_F(PropertySheetTest, PagesComeAndGoWhileTheSheetIsUpAndSiblingsAnswerQueries) {
  struct Sibling : LogPage {
    using LogPage::LogPage;
    // Zero means the page has no answer. A query for 5 therefore gets 55 from this page, while 4
    // is answered by no one and returns 0.
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM) override { return wParam == 5 ? 55 : 0; }
  };
  LogPage general(&kGeneral, "general", &log);
  Sibling links(&kLinks, "links", &log);
  // Must be set before CreatePage. The page then has its window as soon as it is added, which it
  // needs in order to answer a sibling's query before it has ever been shown.
  links.Record().dwFlags |= PSP_PREMATURE;
  HPROPSHEETPAGE pages[] = {general.CreatePage()};
  PROPSHEETHEADER header = Header(pages, 1, PSH_MODELESS);
  const HWND sheet = reinterpret_cast<HWND>(PropertySheet(&header));
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(SendMessage(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(links.CreatePage())));
  EXPECT_NE(links.Handle(), nullptr) << "PSP_PREMATURE: made with the sheet";
  EXPECT_EQ(general.QuerySiblings(5, 0), 55);
  EXPECT_EQ(general.QuerySiblings(4, 0), 0);
  EXPECT_TRUE(SendMessage(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(SendMessage(sheet, PSM_INDEXTOHWND, 1, 0), reinterpret_cast<LRESULT>(links.Handle()));
  // Removes the current page, so the sheet has to destroy its window and choose another; general
  // at index 0 takes over.
  SendMessage(sheet, PSM_REMOVEPAGE, 1, 0);
  EXPECT_EQ(links.Handle(), nullptr);
  EXPECT_EQ(CurrentPage(sheet), general.Handle()) << "the page before became current";

  // A page may destroy the sheet while the sheet is busy telling it something.
  HPROPSHEETPAGE again = links.CreatePage();
  SendMessage(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(again));
  // The sheet is destroyed from inside its own PSM_SETCURSEL. The message must still return, with
  // FALSE, without using the window that is gone, and the test has no sheet left to destroy.
  links.onActive = [](LogPage& page) { DestroyWindow(page.Sheet()); };
  EXPECT_FALSE(SendMessage(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_FALSE(IsWindow(sheet));
}

}  // namespace
