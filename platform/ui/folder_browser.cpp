/*
 * Shows a modal folder tree and turns the folder chosen into an item-ID list in task memory.
 * SHBrowseForFolder keeps the window object on its stack and calls Run, which creates the window,
 * tells the callback and waits in the modal loop. The buttons and WM_CLOSE all end in Finish,
 * which stores the path, sets done_ and wakes that loop. The callback may send BFFM_ messages back
 * from inside a notification, so state has to be in place before Notify is called. An empty path
 * stands for a cancelled dialog throughout.
 */
#include "platform/ui/folder_browser.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "platform/base/taskmem.h"
#include "platform/shell/item_id_lists.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

namespace {

// A view into the caller's list, valid as long as the list is; a null list has size 0 and gives an
// empty view.
std::string_view BytesOf(LPCITEMIDLIST list) {
  return {reinterpret_cast<const char*>(list), ILGetSize(list)};
}

// The caller owns the copy and frees it with ILFree. A failed allocation gives null.
LPITEMIDLIST NewList(std::string_view bytes) {
  void* block = CoTaskMemAlloc(bytes.size());
  if (block) std::memcpy(block, bytes.data(), bytes.size());
  return static_cast<LPITEMIDLIST>(block);
}

// The dialog's window: the tree, the status line and the buttons, answering the BFFM_ messages.
class FolderBrowserWindow : public Window {
 public:
  // Copies the record but not what it points to: the title, root list and callback data must last
  // until the dialog is over.
  explicit FolderBrowserWindow(const BROWSEINFO& info) : info_(info) {}

  // Runs the dialog; the path chosen, or empty when it was cancelled.
  std::string Run() {
    const int width = 420, height = 460;
    if (!Create(info_.hwndOwner, CentredOnOwner(info_.hwndOwner, width, height), 0,
                WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "Browse for Folder"))
      return {};
    // The handle is kept apart from the object, so the loop can notice when the window is
    // destroyed from elsewhere.
    const HWND self = Handle();
    Widget()->setWindowModality(Qt::ApplicationModal);
    Widget()->show();
    tree_->setFocus();
    Notify(BFFM_INITIALIZED, 0);
    // The callback may already have closed the dialog while handling BFFM_INITIALIZED; the loop is
    // then not entered.
    if (!done_) {
      const bool normal = RunModalLoop([&] { return done_ || !IsWindow(self); });
      // A loop that ended abnormally counts as a cancel.
      if (!normal) chosen_.clear();
    }
    DestroyWindow();
    return chosen_;
  }

 protected:
  QWidget* MakeWidget(QWidget* parent) override {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    auto* title = new QLabel(QString::fromUtf8(info_.lpszTitle ? info_.lpszTitle : ""), panel);
    title->setObjectName("title");
    title->setWordWrap(true);
    layout->addWidget(title);

    model_ = new QFileSystemModel(panel);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    std::string top = "/";
    // Without a root list, or with one that names no path, the tree starts at the file system's
    // root.
    if (info_.pidlRoot && !SHGetPathFromIDList(info_.pidlRoot, &top)) top = "/";
    const QModelIndex root = model_->setRootPath(QString::fromStdString(top));
    tree_ = new QTreeView(panel);
    tree_->setObjectName("folderTree");
    tree_->setModel(model_);
    tree_->setRootIndex(top == "/" ? QModelIndex() : root.parent());
    // Column 0 holds the names; the size, type and date columns are hidden.
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->header()->hide();
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_, 1);

    status_ = new QLabel(panel);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->setVisible(info_.ulFlags & BIF_STATUSTEXT);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(panel);
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName("ok");
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setObjectName("cancel");
    ok_->setDefault(true);
    // Nothing is selected yet; SelectionChanged enables the button.
    ok_->setEnabled(false);
    layout->addWidget(buttons);

    QObject::connect(ok_, &QPushButton::clicked, &guard_, [this] { Finish(SelectedPath()); });
    QObject::connect(cancel_, &QPushButton::clicked, &guard_, [this] { Finish({}); });
    // This must follow setModel, which gives the view a new selection model.
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, &guard_,
                     [this](const QModelIndex&, const QModelIndex&) { SelectionChanged(); });
    // The folders on the way to a selection are read and sorted in the background: as they
    // change, the selection is brought into view again, until the user scrolls.
    QObject::connect(model_, &QAbstractItemModel::rowsInserted, &guard_,
                     [this] { FollowSelection(); });
    QObject::connect(model_, &QAbstractItemModel::layoutChanged, &guard_,
                     [this] { FollowSelection(); });
    QObject::connect(model_, &QFileSystemModel::directoryLoaded, &guard_,
                     [this] { FollowSelection(); });
    // actionTriggered comes from the user's use of the bar, not from scrollTo, so the dialog's own
    // scrolling does not stop the following.
    QObject::connect(tree_->verticalScrollBar(), &QScrollBar::actionTriggered, &guard_,
                     [this](int) { following_ = false; });
    return panel;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BFFM_SETSTATUSTEXT:
        status_->setText(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        return 0;
      case BFFM_ENABLEOK:
        // The callback's wish is remembered because Finish checks it too. Enabling also takes a
        // selected folder, so the button stays grey without one.
        okAllowed_ = lParam != 0;
        ok_->setEnabled(okAllowed_ && !SelectedPath().empty());
        return 0;
      case BFFM_SETSELECTION: {
        std::string path;
        // wParam tells which form lParam has. A list that names no path leaves the selection as it
        // is.
        if (wParam)
          path = lParam ? reinterpret_cast<const char*>(lParam) : "";
        else if (!SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), &path))
          return 0;
        Select(path);
        return 0;
      }
      case WM_CLOSE:
        // Closing is a cancel: the message is not passed on, and Run destroys the window once its
        // loop has ended.
        Finish({});
        return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }

 private:
  std::string SelectedPath() const {
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? model_->filePath(current).toStdString() : std::string();
  }

  void Select(const std::string& path) {
    const QModelIndex index = model_->index(QString::fromStdString(path));
    if (!index.isValid()) return;
    // Opens the folders above the target, which must be expanded before it can be scrolled into
    // view.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
    // A change of current folder runs SelectionChanged, so the callback also hears of a selection
    // it asked for itself.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    following_ = true;
  }

  // Brings the selection into view once the model's changes are laid out.
  void FollowSelection() {
    if (!following_ || scrollQueued_) return;
    // Gathers a burst of model signals into one scroll, run when control is back in the event
    // loop.
    scrollQueued_ = true;
    QTimer::singleShot(0, &guard_, [this] {
      scrollQueued_ = false;
      // Checked again because the user may have scrolled since the timer was set.
      if (following_ && tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
  }

  // The callback hears of the new selection; OK follows it unless the callback said otherwise.
  void SelectionChanged() {
    const std::string path = SelectedPath();
    // The reset comes before Notify, so that a BFFM_ENABLEOK sent by the callback during the call
    // has the last word.
    okAllowed_ = true;
    ok_->setEnabled(!path.empty());
    const std::optional<std::string> list = ItemIdListOfPath(path);
    // The callback gets a pointer into the local list, which is gone when this method returns.
    if (list) Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list->data()));
  }

  void Notify(UINT message, LPARAM lParam) {
    if (info_.lpfn) info_.lpfn(Handle(), message, lParam, info_.lParam);
  }

  void Finish(std::string path) {
    // A choice is refused while the callback has OK disabled; an empty path, the cancel, passes
    // regardless.
    if (!path.empty() && !okAllowed_) return;
    chosen_ = std::move(path);
    // Set before the loop is woken, since the loop's condition tests it.
    done_ = true;
    if (Widget()) Widget()->hide();
    WakeModalLoop();
  }

  BROWSEINFO info_;
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  // The context of every connection and timer: the widgets go later than this object, and
  // nothing of theirs may call it once it has gone.
  QObject guard_;
  bool okAllowed_ = true;
  bool following_ = false;  // the selection is kept in view while the tree is read
  bool scrollQueued_ = false;
  bool done_ = false;
  std::string chosen_;
};

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
  // Refused before the record is touched, so iImage and displayName keep their values.
  if (!info || !EnsureUiApplication() || !IsUiThread()) return nullptr;
  info->iImage = -1;
  FolderBrowserWindow window(*info);
  const std::string path = window.Run();
  if (path.empty()) return nullptr;
  if (info->displayName) {
    // The name is what follows the last slash: "/srv/data" gives "data". The root is handled
    // apart, as nothing follows its slash.
    const size_t slash = path.rfind('/');
    *info->displayName = path == "/" ? path : path.substr(slash + 1);
  }
  return ILCreateFromPath(path.c_str());
}

// On failure *path keeps its old value.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, std::string* path) {
  if (!list || !path) return FALSE;
  const std::optional<std::string> found = PathOfItemIdList(BytesOf(list));
  if (!found) return FALSE;
  *path = *found;
  return TRUE;
}

// A null path is treated as an empty one, and the result is null when no list can be made.
LPITEMIDLIST ILCreateFromPath(const char* path) {
  const std::optional<std::string> list = ItemIdListOfPath(path ? path : "");
  return list ? NewList(*list) : nullptr;
}

UINT ILGetSize(LPCITEMIDLIST list) {
  if (!list) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  UINT size = 0;
  for (;;) {
    // Each item starts with its own size as two bytes, low byte first, and a size of 0 ends the
    // list. Items of 5 and 4 bytes lead from offset 0 to 5 to 9, where the 0 is found, giving 11.
    // The list must have that terminator, as nothing else stops the walk.
    const UINT id = bytes[size] | (bytes[size + 1] << 8);
    if (id == 0) return size + 2;
    size += id;
  }
}

LPITEMIDLIST ILClone(LPCITEMIDLIST list) { return list ? NewList(BytesOf(list)) : nullptr; }

// Takes null too, for which CoTaskMemFree does nothing.
void ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }
