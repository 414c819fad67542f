// The fixture of the annotation controls' tests with the real database server: the build tree's
// components registered (the formatter among them), a populated database with the stock user tree,
// on Qt's offscreen platform; objects with names and descriptions; a sink on the root category
// that records the property changes announced.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "client/ObjectFace.h"
#include "client/Stringer.h"
#include "curator/interfaces/CategoryEvents.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/ui_application.h"
#include "testsupport/ui_test.h"

namespace annotationtest {

using tamsel::testing::RunUntil;

constexpr int kWaitMs = 20000;

// Records the property changes the server announces below the root.
class ChangeLog final : public ComObject<IObjectPropEvents> {
 public:
  HRESULT OnPropChange(GUID object, GUID property) override {
    changes.emplace_back(object, property);
    return S_OK;
  }
  bool Has(const GUID& object, const GUID& property) const {
    for (const auto& change : changes)
      if (change.first == object && change.second == property) return true;
    return false;
  }
  std::vector<std::pair<GUID, GUID>> changes;
};

class AnnotationTest : public pageservertest::PageServerTest {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    MakePopulatedDatabase();
    ASSERT_TRUE(frame_.Create(nullptr, RECT{0, 0, 500, 300}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  void TearDown() override {
    StopLog();
    frame_.DestroyWindow();
    RunUntil([] { return false; }, 100);
    PageServerTest::TearDown();
  }

  GUID NewObject(const std::string& name, const std::string& description = "",
                 const GUID& property = PropID_Description) {
    const GUID id = NewObjectIn(ArkID_MyNewClips);
    ObjectFace object(id);
    EXPECT_TRUE(object.SetName(name));
    if (!description.empty()) Write(id, property, description);
    return id;
  }
  static void Write(const GUID& id, const GUID& property, const std::string& text) {
    Stringer strings(id);
    EXPECT_TRUE(strings.Write(property, text));
    EXPECT_EQ(strings.object.p->Commit(), S_OK);
  }
  static std::string Read(const GUID& id, const GUID& property) {
    return Stringer(id).Read(property);
  }

  // Listens to the property changes below the root.
  void StartLog() {
    log_ = new ChangeLog;
    log_->AddRef();
    Face<ICategory> root;
    ASSERT_EQ(services_->GetCurator()->GetRootCategory(&root.p), S_OK);
    Face<IConnectionPointContainer> container = QueryFace<IConnectionPointContainer>(root.p);
    ASSERT_EQ(container->FindConnectionPoint(IID_OF(IObjectPropEvents), &point_.p), S_OK);
    ASSERT_EQ(point_->Advise(static_cast<IObjectPropEvents*>(log_), &cookie_), S_OK);
  }
  void StopLog() {
    if (point_.p) point_->Unadvise(cookie_);
    point_.Release();
    if (log_) log_->Release();
    log_ = nullptr;
  }

  // Whether the widget shows a pixel of other than the background colour within the rectangle.
  static bool Drawn(QWidget* widget, const QRect& area, const QColor& background) {
    const QImage shot = widget->grab().toImage();
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (shot.pixelColor(x, y) != background) return true;
    return false;
  }

  Window frame_;
  ChangeLog* log_ = nullptr;
  Face<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace annotationtest
