/*
 * Carries data-object drags over Qt in both directions. A registered window gets an event filter
 * that turns Qt's enter, move, leave and drop events into IDropTarget calls, and turns the effect
 * the target answers back into a Qt drop action. A map keyed by window handle owns these filters
 * until the registration is revoked or the window goes. An outgoing drag wraps the data object as
 * MIME data and runs Qt's drag loop, while a signal and a timer keep the source informed.
 */
#include "platform/ui/drag_drop.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/ui/mime_bridge.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_table.h"

namespace {

DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  DWORD state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) state |= MK_ALT;
  return state;
}

// Picks one action when several bits are set, move before copy before link: DROPEFFECT_COPY |
// DROPEFFECT_MOVE gives MoveAction. No known bit gives IgnoreAction, which the event filter treats
// as a refusal of a move or drop.
Qt::DropAction ActionOfEffect(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// The target of one window: turns Qt's drop events into IDropTarget calls, and lets go of the
// target when the window goes.
class DropEvents final : public QObject, public PreTranslator {
 public:
  DropEvents(HWND hwnd, IDropTarget* target) : hwnd_(hwnd), target_(target) { target_->AddRef(); }
  ~DropEvents() override {
    if (data_) data_->Release();
    target_->Release();
  }

  // Takes no message; the object is attached as a pre-translator to hear WindowGone.
  BOOL PreTranslate(MSG*) override { return FALSE; }
  void WindowGone(HWND hwnd) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt's position is relative to the widget, while IDropTarget expects screen coordinates.
        const QPoint global =
            static_cast<QWidget*>(watched)->mapToGlobal(drop->position().toPoint());
        const POINTL point{global.x(), global.y()};
        const DWORD keys = KeyStateOf(drop->buttons(), drop->modifiers());
        // Goes in as what the source offers; the target overwrites it with its choice.
        DWORD effect = EffectsOfActions(drop->possibleActions());
        if (event->type() == QEvent::DragEnter) {
          // Drops an object left from an earlier enter, so that its reference is not lost.
          if (data_) data_->Release();
          data_ = DataObjectOfMime(drop->mimeData());
          target_->DragEnter(data_, keys, point, &effect);
        } else if (event->type() == QEvent::DragMove) {
          target_->DragOver(keys, point, &effect);
        } else {
          // Takes over the reference held since DragEnter, leaving data_ null before the target
          // runs; without one, an object is made from this event.
          IDataObject* data = std::exchange(data_, nullptr);
          if (!data) data = DataObjectOfMime(drop->mimeData());
          target_->Drop(data, keys, point, &effect);
          if (data) data->Release();
        }
        // Discards effects the source did not offer: a target answering move to a copy-only source
        // ends with IgnoreAction.
        effect &= EffectsOfActions(drop->possibleActions());
        const Qt::DropAction action = ActionOfEffect(effect);
        // An entered drag stays with the window, so that it hears every move.
        if (event->type() == QEvent::DragEnter) {
          drop->setDropAction(action);
          drop->accept();
        } else if (action == Qt::IgnoreAction) {
          drop->ignore();
        } else {
          drop->setDropAction(action);
          drop->accept();
        }
        return true;
      }
      case QEvent::DragLeave:
        // The target hears of the leave while the data object is still held.
        target_->DragLeave();
        if (data_) std::exchange(data_, nullptr)->Release();
        return true;
      default:
        return false;
    }
  }

 private:
  HWND hwnd_;
  IDropTarget* target_;
  IDataObject* data_ = nullptr;
};

// Allocated once and not deleted, so no static destructor releases drop targets during process
// exit.
std::map<HWND, std::unique_ptr<DropEvents>>& Targets() {
  static auto* targets = new std::map<HWND, std::unique_ptr<DropEvents>>;
  return *targets;
}

void DropEvents::WindowGone(HWND hwnd) {
  auto it = Targets().find(hwnd);
  if (it == Targets().end()) return;
  // Ownership leaves the map first, so the handle is free at once. The object is running this very
  // method, so its deletion waits for the event loop.
  std::unique_ptr<DropEvents> gone = std::move(it->second);
  Targets().erase(it);
  gone.release()->deleteLater();
}

}  // namespace

DWORD EffectsOfActions(int qtActions) {
  DWORD effects = DROPEFFECT_NONE;
  if (qtActions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (qtActions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  if (qtActions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
  return effects;
}

int ActionsOfEffects(DWORD effects) {
  int actions = 0;
  if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  if (!widget) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  if (Targets().count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  auto events = std::make_unique<DropEvents>(hwnd, target);
  widget->setAcceptDrops(true);
  widget->installEventFilter(events.get());
  // The widget and the pre-translator list get bare pointers; the map entry below is what keeps
  // the filter alive.
  AttachPreTranslator(hwnd, events.get());
  Targets()[hwnd] = std::move(events);
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  auto it = Targets().find(hwnd);
  if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
  if (QWidget* widget = ui_table::WidgetOf(hwnd)) widget->setAcceptDrops(false);
  // Must come before the erase, which destroys the filter; QObject's destructor then takes it off
  // the widget.
  DetachPreTranslator(hwnd, it->second.get());
  Targets().erase(it);
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  if (!EnsureUiApplication() || !IsUiThread()) return E_FAIL;
  QWidget* origin = QApplication::widgetAt(QCursor::pos());
  if (!origin) origin = QApplication::activeWindow();
  if (!origin && !QApplication::topLevelWidgets().isEmpty())
    origin = QApplication::topLevelWidgets().first();
  if (!origin) return E_FAIL;
  // The pointer turns null if Qt deletes the drag during its loop, which the check after exec
  // relies on.
  QPointer<QDrag> drag = new QDrag(origin);
  drag->setMimeData(new DataObjectMime(data));
  QObject::connect(drag, &QDrag::actionChanged, drag, [source](Qt::DropAction action) {
    source->GiveFeedback(EffectsOfActions(action));
  });
  QTimer ask;
  // Fires inside the drag's own event loop. Only DRAGDROP_S_CANCEL has an effect here; the drop
  // itself comes from Qt.
  QObject::connect(&ask, &QTimer::timeout, [source] {
    const DWORD keys = KeyStateOf(QApplication::mouseButtons(), QApplication::keyboardModifiers());
    if (source->QueryContinueDrag(FALSE, keys) == DRAGDROP_S_CANCEL) QDrag::cancel();
  });
  ask.start(50);
  const auto actions = static_cast<Qt::DropActions>(ActionsOfEffects(allowed));
  const Qt::DropAction preferred = (allowed & DROPEFFECT_MOVE)   ? Qt::MoveAction
                                   : (allowed & DROPEFFECT_COPY) ? Qt::CopyAction
                                                                 : Qt::LinkAction;
  const Qt::DropAction result = drag->exec(actions, preferred);
  ask.stop();
  if (drag) drag->deleteLater();
  *effect = EffectsOfActions(result) & allowed;
  return result == Qt::IgnoreAction ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}
