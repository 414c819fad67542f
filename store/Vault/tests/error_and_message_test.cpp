// The HTML message box: through the popup manager when one is registered, else the plain box with
// the repair note.
#include "Common/ErrorAndMessage.h"
#include "Common/tests/report_fixture.h"
#include "testsupport/class_objects.h"

namespace {

// A popup manager that shows the message through the plain box (which the fixture records) and
// answers IDNO.
class FakePopups final : public ComObject<IPopupManager> {
 public:
  // In this fake only ShowMessage does any work. The other methods just fill out the interface and
  // answer E_NOTIMPL.
  HRESULT RevokePopup(LONG) override { return E_NOTIMPL; }
  HRESULT ActivatePopup(LONG) override { return E_NOTIMPL; }
  HRESULT OpenPopup(LPCSTR, LPCSTR, SHORT, PopupRect, LONG*) override { return E_NOTIMPL; }
  HRESULT PopupAtPoint(LPCSTR, PopupRect*, LONG*) override { return E_NOTIMPL; }
  HRESULT ShowInfoBox(LPCSTR, LPCSTR, PopupRect, LPCSTR, IUnknown*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT HelpPopup(LPCSTR, PopupRect) override { return E_NOTIMPL; }
  HRESULT ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR helpTarget,
                      SHORT* result) override {
    // The help target is joined to the text with "|", so one recorded box proves both arguments.
    // With an empty target the text simply ends in "|".
    MessageBox(nullptr, (std::string(html) + "|" + helpTarget).c_str(), caption,
               static_cast<UINT>(style));
    *result = IDNO;
    // IDNO differs from the IDOK that the plain-box tests get, so a test can tell that the
    // manager's answer reached the caller.
    return S_OK;
  }
};

// A popup manager whose box cannot be made (a process without a window system).
class BoxlessPopups final : public ComObject<IPopupManager> {
 public:
  HRESULT RevokePopup(LONG) override { return E_NOTIMPL; }
  HRESULT ActivatePopup(LONG) override { return E_NOTIMPL; }
  HRESULT OpenPopup(LPCSTR, LPCSTR, SHORT, PopupRect, LONG*) override { return E_NOTIMPL; }
  HRESULT PopupAtPoint(LPCSTR, PopupRect*, LONG*) override { return E_NOTIMPL; }
  HRESULT ShowInfoBox(LPCSTR, LPCSTR, PopupRect, LPCSTR, IUnknown*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT HelpPopup(LPCSTR, PopupRect) override { return E_NOTIMPL; }
  // Fails with -1 in the result. The fallback test expects IDOK, so this value must not come
  // through as the user's answer.
  HRESULT ShowMessage(LPCSTR, LPCSTR, LONG, LPCSTR, SHORT* result) override {
    *result = -1;
    return E_FAIL;
  }
};

// Keeps COM initialised around each test, with no popup manager registered until the test
// registers one.
class ErrorAndMessageTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportFailure);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // The class object is revoked while COM is still initialised, hence before CoUninitialize. A
    // cookie of 0 means the test registered nothing.
    if (cookie_) CoRevokeClassObject(cookie_);
    CoUninitialize();
    ReportTest::TearDown();
  }
  void RegisterPopups() {
    ASSERT_EQ(tamsel::testing::RegisterClassFactory<FakePopups>(CLSID_PopupManager, &cookie_),
              S_OK);
  }

  DWORD cookie_ = 0;
};

// What Show makes of plain text: a style block, then the text as one paragraph.
constexpr char kWrapped[] =
    "<style> p {font: 9pt bold \"Verdana\"} </style><p>Your Web browser failed to open.</p>";

TEST_F(ErrorAndMessageTest, ThePopupManagerShowsHtmlAsGivenAndPlainTextWrapped) {
  RegisterPopups();
  struct Case {
    const char* text;
    std::string shown;
  } cases[] = {
      {"Your Web browser failed to open.", kWrapped},
      {"<p>already <b>HTML</b></p>", "<p>already <b>HTML</b></p>"},
  };
  for (const Case& c : cases) {
    // Recorded boxes pile up, so they are cleared for each case. Otherwise the second case would
    // find two and fail the size check.
    Boxes().clear();
    EXPECT_EQ(ErrorAndMessage::Show(c.text, "Cannot open the web", MB_ICONSTOP | 0x4000,
                                    "https://example.org/help"),
              IDNO);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.shown + "|https://example.org/help");
    EXPECT_EQ(Boxes()[0].caption, "Cannot open the web");
    EXPECT_EQ(Boxes()[0].type, MB_ICONSTOP | 0x4000);
  }
  // A manager that works leaves no trace in the log, unlike the missing one below, which leaves
  // two lines.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ErrorAndMessageTest, PlainTextWithMarkupCharactersIsShownLiterally) {
  RegisterPopups();
  ErrorAndMessage::Show("The category \"<b>a & b</b>\" cannot be removed.", "Remove", MB_OK, "");
  ASSERT_EQ(Boxes().size(), 1u);
  // Tags inside a sentence do not make it HTML: "<b>" becomes "&lt;b&gt;" and "&" becomes "&amp;",
  // while the quotes stay as they are.
  EXPECT_EQ(Boxes()[0].text,
            "<style> p {font: 9pt bold \"Verdana\"} </style><p>The category "
            "\"&lt;b&gt;a &amp; b&lt;/b&gt;\" cannot be removed.</p>|");
}

TEST_F(ErrorAndMessageTest, WithoutPopupManagerThePlainBoxShowsTheHtmlAndTheRepairNote) {
  EXPECT_EQ(ErrorAndMessage::Show("Your Web browser failed to open.", "Cannot open the web",
                                  MB_OKCANCEL, ""),
            IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  // The text is already wrapped when the plain box gets it, so the user sees the raw markup, and
  // the note explains why.
  EXPECT_EQ(Boxes()[0].text,
            std::string(kWrapped) +
                "\n\n(This message includes formatting instructions\nbecause the formatter can't "
                "be contacted.  Please repair\nthe installation by running the Setup program "
                "again.)");
  EXPECT_EQ(Boxes()[0].type, MB_OKCANCEL);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // 0x80040154 is REGDB_E_CLASSNOTREG, the status for a class nobody registered. The second line
  // then names the message that could not be delivered.
  EXPECT_EQ(Fields(lines[0])[7], "A COM interface method returned 0x80040154");
  EXPECT_EQ(Fields(lines[1])[2], "General failure");
  EXPECT_EQ(Fields(lines[1])[7],
            "Failed to contact Balloon for \"" + std::string(kWrapped) + "\".");
}

TEST_F(ErrorAndMessageTest, APopupManagerThatCannotShowItsBoxFallsBackToThePlainBox) {
  // Sharing cookie_ lets TearDown revoke this factory too.
  ASSERT_EQ(tamsel::testing::RegisterClassFactory<BoxlessPopups>(CLSID_PopupManager, &cookie_),
            S_OK);
  EXPECT_EQ(ErrorAndMessage::Show("Boot failed.", "Boot error", MB_OKCANCEL, ""), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix check. The full note is
  // compared in the test above.
  EXPECT_EQ(
      Boxes()[0].text.rfind("<style> p {font: 9pt bold \"Verdana\"} </style><p>Boot failed.</p>"
                            "\n\n(This message",
                            0),
      0u);
}

// A plain TEST, since formatting needs neither COM nor the recorded boxes.
TEST(ErrorAndMessageFormat, FormatsLikePrintf) {
  EXPECT_EQ(ErrorAndMessage::FormatString("%s (%ld)", "text", 42L), "text (42)");
  EXPECT_EQ(ErrorAndMessage::FormatString("%s", ""), "");
}

}  // namespace
