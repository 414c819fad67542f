// The property sheet of a ".category" file as the host shows it, in this process over the real
// server: the general page, then the binding page with the picker, driven with the mouse as a
// user does (check boxes, radio buttons, Apply), and what Apply writes into the file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "platform/shell/host/host_properties.h"
#include "platform/ui/controls.h"
#include "platform/ui/property_sheet_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "shell/ArkDossier/GeneralProps.h"
#include "shell/tests/shell_fixture.h"

namespace shelltest {
namespace {

using ::testing::ElementsAre;

// The file's words after the version, and its GUIDs.
struct FileContents {
  DWORD target = 0, reserved = 0, drop = 0;
  std::vector<GUID> bound;
};
FileContents Read(const std::string& path) {
  const std::string bytes = ReadWholeFile(path).value_or("");
  FileContents contents;
  if (bytes.size() < 20) return contents;
  auto word = [&](size_t at) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  };
  contents.target = word(4);
  contents.reserved = word(8);
  contents.drop = word(12);
  for (size_t at = 20; at + 16 <= bytes.size(); at += 16) {
    GUID id{};
    std::memcpy(&id, bytes.data() + at, 16);
    contents.bound.push_back(id);
  }
  return contents;
}

// Drives the sheet while its modal loop runs: each step runs once when the one before it is done
// (a step answers false to be tried again a moment later).
// A sheet the steps cannot finish within a minute is cancelled.
class SheetDriver {
 public:
  explicit SheetDriver(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(50);
  }
  bool Done() const { return next_ == steps_.size(); }
  // The step the driver waits for.
  size_t Next() const { return next_; }

 private:
  void Step() {
    if (running_ || Done()) return;
    running_ = true;
    if (steps_[next_]()) ++next_;
    running_ = false;
    if (!Done() && ++ticks_ > 1200) {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (Window* window = Window::FromWidget(widget))
          ::SendMessage(window->Handle(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
  }
  int ticks_ = 0;
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  bool running_ = false;
  QTimer timer_;
};

class PropertiesTest : public ShellExtensionTest {
 protected:
  // The sheet on the screen: the window with an Apply button.
  bool FindSheet() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      Window* window = widget->isVisible() ? Window::FromWidget(widget) : nullptr;
      if (window && GetDlgItem(window->Handle(), ID_APPLY_NOW)) {
        sheet = window->Handle();
        return true;
      }
    }
    return false;
  }
  // Shows the binding page's tab (the second) and finds the page and its tree.
  bool ShowBindingPage() {
    ::SendMessage(sheet, PSM_SETCURSEL, 1, 0);
    Window* window = Window::FromHandle(sheet);
    for (QWidget* child : window->Widget()->findChildren<QWidget*>()) {
      auto* page = dynamic_cast<PropertyPage*>(Window::FromWidget(child));
      if (!page || page->Template().caption != "Category Binding") continue;
      bindingPage = page;
      tree = child->findChild<QTreeView*>();
      return tree && tree->isVisible();
    }
    return false;
  }
  QModelIndex Row(const std::string& name) {
    if (!tree || !tree->model()) return {};
    for (int i = 0; i < tree->model()->rowCount(); ++i) {
      const QModelIndex row = tree->model()->index(i, 0);
      if (row.data().toString().toStdString() == name) return row;
    }
    return {};
  }
  // Clicks the check box of the top-level category of that name.
  bool ToggleCheck(const std::string& name) {
    const QModelIndex row = Row(name);
    if (!row.isValid()) return false;
    const QRect cell = tree->visualRect(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    return true;
  }
  bool ApplyEnabled() { return IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)); }
  void Press(HWND window, int id) {
    Window* button = Window::FromHandle(GetDlgItem(window, id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(6, button->Widget()->height() / 2));
  }

  HWND sheet = nullptr;
  PropertyPage* bindingPage = nullptr;
  QTreeView* tree = nullptr;
};

TEST_F(PropertiesTest, TheBindingPageEditsTheFileAndApplyRewritesIt) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID plans = NewCategory(ArkID_CategoryTree, "Plans");
  // Garden is the primary category; unknown bits and the reserved word of the file.
  std::string bytes;
  for (DWORD word : {1u, 0x82u, 0xABCDu, 0x16u, 2u}) bytes.append(reinterpret_cast<char*>(&word), 4);
  bytes.append(reinterpret_cast<const char*>(&garden), 16);
  bytes.append(reinterpret_cast<const char*>(&work), 16);
  const std::string file = home() + "/Garden.category";
  ASSERT_TRUE(WriteFileAtomically(file, bytes, 0644));

  std::vector<FileContents> applied;
  bool webAtStart = false, applyAtStart = true;
  SheetDriver driver({
      [&] { return FindSheet(); },
      [&] { return ShowBindingPage(); },
      [&] {
        // Opened with the web browser chosen (the bound categories checked: see the first Apply).
        if (!Row("Plans").isValid()) return false;
        webAtStart = IsDlgButtonChecked(bindingPage->Handle(), GeneralProps::kWebBrowserId) ==
                     BST_CHECKED;
        applyAtStart = ApplyEnabled();
        return ToggleCheck("Plans");
      },
      [&] { return ApplyEnabled(); },
      [&] {
        Press(sheet, ID_APPLY_NOW);
        applied.push_back(Read(file));
        return true;
      },
      // The browser program chosen, and the primary category unchecked.
      [&] {
        Press(bindingPage->Handle(), GeneralProps::kBrowserProgramId);
        return ToggleCheck("Garden");
      },
      [&] { return ApplyEnabled(); },
      [&] {
        Press(sheet, ID_APPLY_NOW);
        applied.push_back(Read(file));
        return true;
      },
      // Every category unchecked.
      [&] { return ToggleCheck("Work") && ToggleCheck("Plans"); },
      [&] { return ApplyEnabled(); },
      [&] {
        Press(sheet, IDOK);
        applied.push_back(Read(file));
        return true;
      },
  });
  std::string why;
  EXPECT_EQ(shellhost::RunPropertySheet({file}, &why), 1) << why;
  EXPECT_TRUE(driver.Done()) << "stopped before step " << driver.Next();
  EXPECT_TRUE(webAtStart);
  EXPECT_FALSE(applyAtStart);
  ASSERT_EQ(applied.size(), 3u);
  // Mended: the bound categories keep their order, the primary first; new ones follow.
  EXPECT_THAT(applied[0].bound, ElementsAre(garden, work, plans));
  EXPECT_EQ(applied[0].target, 2u) << "only the chosen bit is written";
  EXPECT_EQ(applied[0].drop, 6u) << "only the drop bits the page knows";
  EXPECT_EQ(applied[0].reserved, 0xABCDu);
  EXPECT_THAT(applied[1].bound, ElementsAre(work, plans));
  EXPECT_EQ(applied[1].target, 1u);
  // Mended: with nothing checked the file is bound to nothing.
  EXPECT_TRUE(applied[2].bound.empty());
  EXPECT_EQ(applied[2].target, 1u);
}

}  // namespace
}  // namespace shelltest
