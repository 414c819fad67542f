// The band object with a stand-in site, without a database: aggregation, band information,
// persistence, the site and the pane window, showing and closing, and the class object.
#include <cstring>

#include "explorerbar/tests/band_fixture.h"
#include "explorerbar/WebPane/BarIds.h"
#include "browser/TreePane/TreePaneIds.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/controls.h"
#include "testsupport/recording_opener.h"
#include "platform/ui/window_api.h"

namespace webpanetest {
namespace {

// The aggregating object: its own IUnknown, the band's interfaces through the inner unknown.
class Outer final : public IUnknown {
 public:
  // Answers only IUnknown itself and hands the rest to the band's inner unknown. Each call is
  // counted, which lets the test see when a band interface delegates its query to this object.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    ++queries;
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(iid, ppv) : E_NOINTERFACE;
  }
  // Counts only and destroys nothing, because the object lives on the test's stack. The starting 1
  // stands for the test itself, so a value above it is a reference handed out and not yet
  // returned.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  // The band's own, non-delegating unknown. It holds the band alive apart from refs, and the test
  // must release it by hand.
  IUnknown* inner = nullptr;
  ULONG refs = 1;
  int queries = 0;
};

// Follows two separate counts: references to the band's interfaces land in outer.refs, while the
// band's life hangs on outer.inner alone.
TEST_F(BandTest, AggregatedTheBandsInterfacesDelegateToTheOuterObject) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(BarClassFactory::GetClassObject(IID_OF(IClassFactory),
                                            reinterpret_cast<void**>(&factory)),
            S_OK);
  Outer outer;
  // Aggregating asks for IUnknown, nothing else.
  IDeskBand* refused = reinterpret_cast<IDeskBand*>(0x1);
  EXPECT_EQ(factory->CreateInstance(&outer, IID_OF(IDeskBand), reinterpret_cast<void**>(&refused)),
            E_INVALIDARG);
  // The pointer started as 0x1, so null shows that the refused call cleared it and did not merely
  // leave it alone.
  EXPECT_EQ(refused, nullptr);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  // Released early, so that the band is what remains when the module's locks are checked at the
  // end.
  factory->Release();

  IOleCommandTarget* target = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IID_OF(IOleCommandTarget),
                                        reinterpret_cast<void**>(&target)),
            S_OK);
  EXPECT_EQ(outer.refs, 2u) << "the reference goes to the outer object";
  IUnknown* identity = nullptr;
  const int before = outer.queries;
  // The query goes through the band's interface but must come back to Outer: queries rises by
  // exactly one, and refs goes from 2 to 3 until identity is released.
  ASSERT_EQ(target->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  EXPECT_EQ(outer.queries, before + 1);
  identity->Release();
  // The inner unknown answers the band's interfaces by their own and their base IIDs.
  for (const IID& iid : {IID_OF(IDeskBand), IID_OF(IDockingWindow), IID_OF(IOleWindow),
                         IID_OF(IObjectWithSite), IID_OF(IPersistStream), IID_OF(IPersist),
                         IID_OF(IInputObject)}) {
    IUnknown* part = nullptr;
    EXPECT_EQ(outer.inner->QueryInterface(iid, reinterpret_cast<void**>(&part)), S_OK);
    // Each part adds one to outer.refs, so it is given back at once; otherwise the count of 1
    // expected below would not be reached.
    if (part) part->Release();
  }
  IUnknown* none = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(outer.inner->QueryInterface(IID_OF(IClassFactory), reinterpret_cast<void**>(&none)),
            E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  target->Release();
  EXPECT_EQ(outer.refs, 1u);
  // With outer.refs back at 1 the band still exists and locks the module, since outer.inner is
  // held. Releasing that last reference destroys it.
  EXPECT_GT(ModuleLockCount(), 0);
  outer.inner->Release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK) << "the band is gone";
}

// Covers what the band answers without a site. MakeBand creates it without an outer object, and
// the pointer is the band's own IDeskBand base, so the casts to TheBar hold.
TEST_F(BandTest, GivesItsBandInformationAndKeepsNothing) {
  IDeskBand* band = MakeBand<IDeskBand>();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetBandInfo(3, DBIF_VIEWMODE_VERTICAL, nullptr), E_INVALIDARG);
  EXPECT_EQ(static_cast<TheBar*>(band)->BandId(), 3u) << "kept before the check";
  EXPECT_EQ(static_cast<TheBar*>(band)->ViewMode(), DBIF_VIEWMODE_VERTICAL);

  DESKBANDINFO info;
  // The fill pattern makes a field that the band leaves alone recognizable, so the zeros expected
  // in ptActual must have been written by the call.
  std::memset(&info, 0x55, sizeof info);
  info.dwMask = 0x7F;
  ASSERT_EQ(band->GetBandInfo(7, DBIF_VIEWMODE_VERTICAL, &info), S_OK);
  // All seven low bits were asked for. The band clears 0x40, the background colour, and 0x7F
  // without 0x40 is 0x3F.
  EXPECT_EQ(info.dwMask, 0x3Fu) << "the background is left to the host";
  EXPECT_EQ(info.ptMinSize.x, 30);
  EXPECT_EQ(info.ptMinSize.y, 30);
  EXPECT_EQ(info.ptMaxSize.x, -1);
  EXPECT_EQ(info.ptMaxSize.y, -1);
  EXPECT_EQ(info.ptIntegral.x, 1);
  EXPECT_EQ(info.ptIntegral.y, 1);
  EXPECT_EQ(info.ptActual.x, 0);
  EXPECT_EQ(info.ptActual.y, 0);
  EXPECT_STREQ(info.wszTitle, "Tamsel Categories");
  EXPECT_EQ(info.dwModeFlags, DBIMF_VARIABLEHEIGHT);
  // Only what the mask asks for is touched.
  std::memset(&info, 0x55, sizeof info);
  info.dwMask = DBIM_TITLE;
  ASSERT_EQ(band->GetBandInfo(7, 0, &info), S_OK);
  // Four untouched fill bytes read as one 32-bit number: the size was not asked for, so it was not
  // written.
  EXPECT_EQ(info.ptMinSize.x, 0x55555555);
  EXPECT_STREQ(info.wszTitle, "Tamsel Categories");

  IPersistStream* persist = nullptr;
  ASSERT_EQ(band->QueryInterface(IID_OF(IPersistStream), reinterpret_cast<void**>(&persist)), S_OK);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TheBar);
  EXPECT_EQ(persist->GetClassID(nullptr), E_INVALIDARG);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  // Load and Save succeed with a null stream, so neither may touch the stream it is given.
  EXPECT_EQ(persist->Load(nullptr), S_OK);
  EXPECT_EQ(persist->Save(nullptr, TRUE), S_OK);
  ULARGE_INTEGER size;
  size.QuadPart = 99;
  EXPECT_EQ(persist->GetSizeMax(&size), S_FALSE);
  // The size is set to 0 even though the result is S_FALSE; the 99 put in before shows that it was
  // written.
  EXPECT_EQ(size.QuadPart, 0u);
  EXPECT_EQ(persist->GetSizeMax(nullptr), E_INVALIDARG);
  persist->Release();

  HWND window = reinterpret_cast<HWND>(0x1);
  EXPECT_EQ(band->GetWindow(&window), S_OK);
  EXPECT_EQ(window, nullptr) << "no site, no window";
  EXPECT_EQ(band->GetWindow(nullptr), E_INVALIDARG);
  EXPECT_EQ(band->ContextSensitiveHelp(TRUE), E_NOTIMPL);
  EXPECT_EQ(band->ResizeBorderDW(nullptr, nullptr, FALSE), E_NOTIMPL);
  band->Release();
}

// Takes one band through its life with a site: no site, site set, shown, hidden, shown, closed,
// site removed. The same window handle is followed throughout.
TEST_F(BandTest, TheSitesWindowHoldsThePaneWhichShowsHidesAndStaysAfterClosing) {
  IDeskBand* band = MakeBand<IDeskBand>();
  ASSERT_NE(band, nullptr);
  IObjectWithSite* withSite = nullptr;
  ASSERT_EQ(band->QueryInterface(IID_OF(IObjectWithSite), reinterpret_cast<void**>(&withSite)),
            S_OK);
  IUnknown* none = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(&none)), E_FAIL);
  EXPECT_EQ(none, nullptr);
  // Shown before any site: nothing to make it in.
  EXPECT_EQ(band->ShowDW(TRUE), S_OK);
  HWND window = nullptr;
  band->GetWindow(&window);
  EXPECT_EQ(window, nullptr);

  FakeSite* site = MakeSite();
  // FakeSite has several interfaces that each derive from IUnknown, so a plain conversion to
  // IUnknown would be ambiguous; NonDelegatingUnknown names the one to pass.
  ASSERT_EQ(withSite->SetSite(site->NonDelegatingUnknown()), S_OK);
  band->GetWindow(&window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), host_.Handle());
  EXPECT_EQ(GetDlgCtrlID(window), kFirstChildId);
  // The ShowDW(TRUE) made before there was a site does not carry over; the host has to ask again.
  EXPECT_FALSE(IsWindowVisible(window)) << "a new site hides the band until it is shown";
  IInputObjectSite* got = nullptr;
  EXPECT_EQ(withSite->GetSite(IID_OF(IInputObjectSite), reinterpret_cast<void**>(&got)), S_OK);
  EXPECT_EQ(got, static_cast<IInputObjectSite*>(site));
  got->Release();

  ASSERT_EQ(band->ShowDW(TRUE), S_OK);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT client{}, pane{};
  GetClientRect(host_.Handle(), &client);
  GetClientRect(window, &pane);
  EXPECT_EQ(RectWidth(pane), RectWidth(client));
  EXPECT_EQ(RectHeight(pane), RectHeight(client));
  EXPECT_EQ(band->ShowDW(FALSE), S_OK);
  EXPECT_FALSE(IsWindowVisible(window));
  // Shown once more so that the hiding checked next is the work of CloseDW and not left over from
  // ShowDW(FALSE).
  ASSERT_EQ(band->ShowDW(TRUE), S_OK);
  EXPECT_EQ(band->CloseDW(0), S_OK);
  EXPECT_FALSE(IsWindowVisible(window));
  HWND after = nullptr;
  band->GetWindow(&after);
  EXPECT_EQ(after, window) << "closing keeps the window";

  EXPECT_EQ(withSite->SetSite(nullptr), S_OK);
  EXPECT_EQ(withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(&none)), E_FAIL);
  withSite->Release();
  band->Release();
  site->Release();
}

// The two things a site may lack are independent: the input site decides the result of SetSite,
// the site's window decides whether the pane gets one.
TEST_F(BandTest, SitesWithoutTheInputSiteOrWithoutAWindow) {
  // No IInputObjectSite: refused, but the window is made in the site's window.
  IObjectWithSite* band = MakeBand<IObjectWithSite>();
  ASSERT_NE(band, nullptr);
  FakeSite* bare = MakeSite(false, true);
  // The failure does not undo the work: the pane window is made in spite of E_FAIL, as the next
  // query shows.
  EXPECT_EQ(band->SetSite(bare->NonDelegatingUnknown()), E_FAIL);
  IOleWindow* ole = nullptr;
  ASSERT_EQ(band->QueryInterface(IID_OF(IOleWindow), reinterpret_cast<void**>(&ole)), S_OK);
  HWND window = nullptr;
  ole->GetWindow(&window);
  EXPECT_NE(window, nullptr);
  ole->Release();
  band->Release();
  bare->Release();

  // No window: none for the band either.
  band = MakeBand<IObjectWithSite>();
  ASSERT_NE(band, nullptr);
  FakeSite* blind = MakeSite(true, false);
  // The reverse case: the site is accepted although it has no window to offer, and GetWindow then
  // succeeds with null.
  EXPECT_EQ(band->SetSite(blind->NonDelegatingUnknown()), S_OK);
  ASSERT_EQ(band->QueryInterface(IID_OF(IOleWindow), reinterpret_cast<void**>(&ole)), S_OK);
  window = reinterpret_cast<HWND>(0x1);
  EXPECT_EQ(ole->GetWindow(&window), S_OK);
  EXPECT_EQ(window, nullptr);
  ole->Release();
  band->SetSite(nullptr);
  band->Release();
  blind->Release();
}

TEST_F(BandTest, WithoutADatabaseThePaneIsTheNoticeAndCommandsDoNothing) {
  IDeskBand* band = MakeBand<IDeskBand>();
  ASSERT_NE(band, nullptr);
  TheBar* bar = static_cast<TheBar*>(band);
  // The rest of the test depends on this: with a session open the pane would show the tree in
  // place of the notice.
  EXPECT_FALSE(bar->SessionOpen());
  FakeSite* site = MakeSite();
  IObjectWithSite* withSite = nullptr;
  band->QueryInterface(IID_OF(IObjectWithSite), reinterpret_cast<void**>(&withSite));
  ASSERT_EQ(withSite->SetSite(site->NonDelegatingUnknown()), S_OK);
  ASSERT_EQ(band->ShowDW(TRUE), S_OK);
  NoDatabaseForm& notice = bar->Pane().Notice();
  ASSERT_NE(notice.Handle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(notice.Handle()));
  // Only the chosen face gets a window, so the splitter that would carry the tree and the
  // annotation pane has none.
  EXPECT_EQ(bar->Pane().Splitter().Handle(), nullptr);
  // The notice, as the browser shows it, without a close button; its button opens the web site.
  EXPECT_NE(notice.GetDlgItem(IDOK), nullptr);
  EXPECT_FALSE(IsWindowVisible(notice.GetDlgItem(IDCANCEL)));
  EXPECT_EQ(WindowText(notice.GetDlgItem(IDOK)), kProductSite);
  {
    // The recorder lives just for this block. SendMessage returns after the click has been
    // handled, so the address is already recorded when it is compared.
    tamsel::testing::RecordingOpener opener(home());
    ::SendMessage(notice.GetDlgItem(IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(opener.Opened(), kProductSite);
  }

  IOleCommandTarget* target = nullptr;
  band->QueryInterface(IID_OF(IOleCommandTarget), reinterpret_cast<void**>(&target));
  ASSERT_NE(target, nullptr);
  // A command is accepted with S_OK even though no tree is there to act on it, so the host sees no
  // error.
  EXPECT_EQ(target->Exec(nullptr, OLECMDID_REFRESH, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(target->QueryStatus(nullptr, 0, nullptr, nullptr), E_NOTIMPL);
  target->Release();

  IInputObject* input = nullptr;
  band->QueryInterface(IID_OF(IInputObject), reinterpret_cast<void**>(&input));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->HasFocusIO(), S_FALSE);
  // Activation comes without a message here, so the band has to accept a null MSG.
  EXPECT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
  MSG key{};
  // The key is addressed to the pane's own window, so S_FALSE means that the pane did not use it,
  // not that it was meant for another window.
  key.hwnd = bar->Pane().Handle();
  key.message = WM_KEYDOWN;
  EXPECT_EQ(input->TranslateAcceleratorIO(&key), S_FALSE) << "left to go its normal way";
  input->Release();
  withSite->SetSite(nullptr);
  withSite->Release();
  band->Release();
  site->Release();
}

}  // namespace
}  // namespace webpanetest
