/*
 * Builds a row of tool buttons and an address box from Qt widgets and turns their signals into
 * commands for the parent window. MakeWidget has to run first: until then row_ and address_ are
 * null and the methods that use them return early or empty. Band buttons keep the order they were
 * added in, and that position is the index SetBandChecked and BandButton take.
 */
#include "platform/shell/webhost/navigation_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/window_api.h"

namespace webhost {

// The widgets get bar_ as their Qt parent and are destroyed with it, so the pointers kept here own
// nothing. bar_ is also the context of the connections, which ends them with it.
QWidget* NavigationBar::MakeWidget(QWidget* parent) {
  bar_ = new QWidget(parent);
  row_ = new QHBoxLayout(bar_);
  row_->setContentsMargins(4, 2, 4, 2);
  row_->setSpacing(2);
  AddButton("go-previous", "Back", "Back to the page before", kBack);
  AddButton("go-next", "Forward", "Forward to the page after", kForward);
  AddButton("view-refresh", "Reload", "Load the page again", kReload);
  AddButton("process-stop", "Stop", "Stop loading the page", kStop);
  address_ = new QLineEdit(bar_);
  address_->setPlaceholderText(QStringLiteral("Address"));
  QObject::connect(address_, &QLineEdit::returnPressed, bar_, [this] { SendCommand(kGo); });
  // Stretch 1 gives the address box the width the buttons leave; band buttons are appended later
  // and so stand to its right.
  row_->addWidget(address_, 1);
  return bar_;
}

QToolButton* NavigationBar::AddButton(const char* themeIcon, const char* text, const char* tip,
                                      UINT command) {
  auto* button = new QToolButton(bar_);
  const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeIcon));
  // A theme may lack the icon; the button then shows its text.
  if (icon.isNull())
    button->setText(QString::fromLatin1(text));
  else
    button->setIcon(icon);
  button->setToolTip(QString::fromLatin1(tip));
  button->setAutoRaise(true);
  QObject::connect(button, &QToolButton::clicked, bar_, [this, command] { SendCommand(command); });
  row_->addWidget(button);
  return button;
}

void NavigationBar::SendCommand(UINT command) {
  // SendMessage returns only after the parent has handled the command, so the handler runs inside
  // the button's click. Without a parent the command is dropped.
  if (HWND parent = GetParent(Handle())) ::SendMessage(parent, WM_COMMAND, command, 0);
}

std::string NavigationBar::Address() const {
  return address_ ? address_->text().trimmed().toStdString() : std::string();
}

void NavigationBar::SetAddress(const std::string& url) {
  // An address that arrives while the user is in the box is dropped, not kept for later, so typing
  // is not overwritten.
  if (address_ && !address_->hasFocus()) address_->setText(QString::fromStdString(url));
}

void NavigationBar::FocusAddress() {
  if (!address_) return;
  address_->setFocus(Qt::ShortcutFocusReason);
  address_->selectAll();
}

void NavigationBar::AddBandButton(const std::string& text, const QIcon& icon, const QIcon& hot) {
  if (!row_) return;
  auto* button = new QToolButton(bar_);
  button->setText(QString::fromStdString(text));
  button->setCheckable(true);
  button->setAutoRaise(true);
  if (!icon.isNull()) {
    QIcon both = icon;
    // Active is the mode Qt draws under the mouse. A null hot icon has no sizes, so the loop adds
    // nothing and the normal picture serves for both.
    for (const QSize& size : hot.availableSizes())
      both.addPixmap(hot.pixmap(size), QIcon::Active);
    button->setIcon(both);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  const UINT command = kFirstBand + static_cast<UINT>(bands_.size());
  // The button shows the bar's state, which the host sets.
  QObject::connect(button, &QToolButton::clicked, bar_, [this, button, command] {
    // Qt has flipped a checkable button before it emits clicked, so this flips it back. Without it
    // a band that fails to open would leave its button checked.
    button->setChecked(!button->isChecked());
    SendCommand(command);
  });
  row_->addWidget(button);
  bands_.push_back(button);
}

void NavigationBar::SetBandChecked(size_t index, bool checked) {
  if (index < bands_.size()) bands_[index]->setChecked(checked);
}

QToolButton* NavigationBar::BandButton(size_t index) const {
  return index < bands_.size() ? bands_[index] : nullptr;
}

}  // namespace webhost
