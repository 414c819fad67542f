// The colour dialog: it starts from the caller's colour and custom colours, answers the colour the
// user confirmed, and leaves everything as it was when cancelled.
#include "platform/ui/choose_color.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class ChooseColorTest : public UiTest {};

TEST_F(ChooseColorTest, TheConfirmedColourAndCustomColoursComeBackAndCancelChangesNothing) {
  COLORREF custom[16] = {};
  custom[3] = RGB(1, 2, 3);
  CHOOSECOLOR choice;
  choice.rgbResult = RGB(212, 208, 200);
  choice.lpCustColors = custom;
  choice.Flags = CC_RGBINIT | CC_FULLOPEN;

  for (bool confirm : {false, true}) {
    QTimer::singleShot(0, [confirm] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->currentColor(), QColor(212, 208, 200)) << "starts from the caller's";
      EXPECT_EQ(QColorDialog::customColor(3), QColor(1, 2, 3));
      dialog->setCurrentColor(QColor(10, 20, 30));
      QColorDialog::setCustomColor(5, QColor(40, 50, 60));  // as "Add to Custom Colors" does
      if (confirm)
        dialog->accept();
      else
        dialog->reject();
    });
    EXPECT_EQ(ChooseColor(&choice), confirm ? TRUE : FALSE);
    EXPECT_EQ(choice.rgbResult, confirm ? RGB(10, 20, 30) : RGB(212, 208, 200));
    EXPECT_EQ(custom[5], confirm ? RGB(40, 50, 60) : RGB(0, 0, 0));
    if (confirm) break;
    QColorDialog::setCustomColor(5, Qt::black);
  }
  EXPECT_EQ(ChooseColor(nullptr), FALSE);
}

}  // namespace
