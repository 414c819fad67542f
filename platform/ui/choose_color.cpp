/*
 * Copies the caller's colours into QColorDialog before building it, waits in a nested loop until
 * the dialog finishes, and copies colours back only on acceptance.
 */
#include "platform/ui/choose_color.h"

#include <QColorDialog>
#include <QPointer>

#include "platform/ui/modal_loop.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_table.h"

namespace {
constexpr int kCustomColours = 16;
}  // namespace

BOOL ChooseColor(CHOOSECOLOR* choice) {
  if (!choice || !EnsureUiApplication() || !IsUiThread()) return FALSE;
  QWidget* owner = ui_table::WidgetOf(choice->hwndOwner);
  if (choice->lpCustColors)
    for (int i = 0; i < kCustomColours; ++i)
      QColorDialog::setCustomColor(i, ColorOf(choice->lpCustColors[i]));
  const QColor initial = (choice->Flags & CC_RGBINIT) ? ColorOf(choice->rgbResult) : Qt::black;
  // Code run by the loop may destroy the owner, and this child dialog with it. The QPointer then
  // turns null, which ends the wait and counts as not chosen.
  QPointer<QColorDialog> dialog = new QColorDialog(initial, owner ? owner->window() : nullptr);
  dialog->setOption(QColorDialog::DontUseNativeDialog);
  dialog->setWindowModality(Qt::ApplicationModal);
  bool finished = false;
  QObject::connect(dialog, &QDialog::finished, [&] {
    finished = true;
    WakeModalLoop();
  });
  dialog->show();
  RunModalLoop([&] { return finished || !dialog; });
  const bool chosen = dialog && dialog->result() == QDialog::Accepted;
  if (chosen) {
    choice->rgbResult = ColorRefOf(dialog->selectedColor());
    if (choice->lpCustColors)
      for (int i = 0; i < kCustomColours; ++i)
        choice->lpCustColors[i] = ColorRefOf(QColorDialog::customColor(i));
  }
  if (dialog) {
    // The finished handler captures locals of this call by reference, so it is disconnected before
    // the deferred deletion outlives them.
    QObject::disconnect(dialog, nullptr, nullptr, nullptr);
    dialog->deleteLater();
  }
  return chosen ? TRUE : FALSE;
}
