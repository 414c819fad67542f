// The description control against the real server: what it shows for a new control, for objects
// named by id or as items, for an object that cannot be opened, for a long description (scrolled)
// and after a rename; the library's entry points and its action handler.
#include "admin/shared/PopulateList.h"
#include "client/NamePropBinder.h"
#include "client/PelItemFace.h"
#include "descriptor/Descriptor/DescriptorCtrl.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "descriptor/Descriptor/DescriptorResources.h"
#include "descriptor/tests/annotation_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/window_api.h"

namespace annotationtest {
namespace {

using namespace descriptor;

class DescriptionControlTest : public AnnotationTest {
 protected:
  void SetUp() override {
    AnnotationTest::SetUp();
    control_ = new DescriptorCtrl;
    control_->AddRef();
    HWND window = nullptr;
    RECT rect{0, 0, 400, 200};
    ASSERT_EQ(control_->CreateControlWindow(frame_.Handle(), &rect, 5, nullptr, &window), S_OK);
  }
  void TearDown() override {
    if (control_) control_->Release();
    AnnotationTest::TearDown();
  }
  IPelPersist* Persist() { return control_; }
  IActionControl* Action() { return control_; }
  std::string Shown() { return control_->View().Content(); }
  static std::string Wrapped(const std::string& text) {
    return std::string(kParagraphStart) + text + "</p>";
  }

  DescriptorCtrl* control_ = nullptr;
};

TEST_F(DescriptionControlTest, ShowsTheDescriptionOfTheObjectNamedLast) {
  // A new control: "No content available", drawn.
  EXPECT_EQ(Shown(), Wrapped(kNoContent));
  EXPECT_TRUE(
      RunUntil([&] { return Drawn(control_->View().Widget(), QRect(0, 0, 400, 40), Qt::white); }));

  const GUID plain = NewObject("Plain", "a plain description", PropID_DescriptionHtml);
  const GUID formatted = NewObject("Formatted", "<p><b>bold</b> text</p>", PropID_DescriptionHtml);
  EXPECT_EQ(Persist()->SetObject(nullptr, plain), S_OK);
  EXPECT_EQ(Shown(), Wrapped("a plain description"));
  EXPECT_EQ(Persist()->SetObject(nullptr, formatted), S_OK);
  EXPECT_EQ(Shown(), "<p><b>bold</b> text</p>") << "a paragraph is used unchanged";

  // An item already shown is not read again; another object named by id after an item is.
  PelItemFace item{guid(plain)};
  ASSERT_FALSE(item.IsEmpty());
  EXPECT_EQ(Action()->SetObject(item.p), S_OK);
  EXPECT_EQ(Shown(), Wrapped("a plain description"));
  Write(plain, PropID_DescriptionHtml, "changed");
  EXPECT_EQ(Action()->SetObject(item.p), S_OK);
  EXPECT_EQ(Shown(), Wrapped("a plain description")) << "the same object: no new read";
  EXPECT_EQ(Persist()->SetObject(nullptr, formatted), S_OK);
  EXPECT_EQ(Shown(), "<p><b>bold</b> text</p>");
  EXPECT_EQ(Action()->SetObject(nullptr), E_INVALIDARG);

  // An object that cannot be opened shows no description of another.
  GUID missing = GUID_NULL;
  missing.Data1 = 0x5EA7C4;
  EXPECT_EQ(Persist()->SetObject(nullptr, missing), S_OK);
  EXPECT_EQ(Shown(), Wrapped(kNoContent));

  EXPECT_EQ(Persist()->Commit(), S_OK);
  EXPECT_EQ(Persist()->Revert(), S_FALSE);
  EXPECT_EQ(Action()->SetHostIdentity(nullptr), S_OK);
  EXPECT_EQ(Action()->SetParameter(1, 2), S_OK);

  // Renamed the way the picker renames: the description stays shown.
  EXPECT_EQ(Persist()->SetObject(nullptr, plain), S_OK);
  ASSERT_TRUE(NamePropBinder(plain).SetName("Plain renamed"));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(Shown(), Wrapped("changed"));
}

// A description longer than the view scrolls over its height.
TEST_F(DescriptionControlTest, ALongDescriptionScrollsOverItsHeight) {
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += "<p>Line " + std::to_string(i) + " of a long description</p>";
  const GUID id = NewObject("Long", text, PropID_DescriptionHtml);
  EXPECT_EQ(Persist()->SetObject(nullptr, id), S_OK);
  DescriptionView& view = control_->View();
  EXPECT_TRUE(view.HasScrollBar(true));
  EXPECT_GT(view.GetTotalSize().cy, 400);
  view.ScrollToPosition(POINT{0, 100000});
  EXPECT_GT(view.GetScrollPosition().y, 0);
  EXPECT_TRUE(RunUntil([&] {
    return Drawn(view.Widget(), QRect(0, 0, RectWidth(view.GetViewRect()), 200), Qt::white);
  })) << "the end of the text is drawn";
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  view.Widget()->grab().save(QString::fromStdString(folder + "/description_scrolled.png"));
}

TEST_F(DescriptionControlTest, TheLibraryTakesPartInPhaseTenAndItsHandlerNamesNoControl) {
  const std::string library = tamsel::testing::LibraryDir() + "/Descriptor.so";
  EXPECT_EQ(PopulateList::EntryPointCall(library, "PellinRegisterInfo"), 0x10);
  EXPECT_EQ(PopulateList::EntryPointCall(library, "PellinRegister"), 0);
  Face<IActionHandler> handler;
  ASSERT_EQ(CoCreateInstance(CLSID_DescriptorActionHandler, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IActionHandler), reinterpret_cast<void**>(&handler.p)),
            S_OK);
  for (const GUID& action : {ActionID_Search, ActionID_Paste}) {
    CLSID clsid = CLSID_Descriptor;
    EXPECT_EQ(handler->GetOCXClsidFor(action, nullptr, &clsid), PEL_E_ACTIONNOTHANDLED);
    EXPECT_EQ(clsid, GUID_NULL);
  }
}

}  // namespace
}  // namespace annotationtest
