#include "Tools/StorePanel/FieldFit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A field's font is made no smaller than this to fit its text.
constexpr qreal kSmallestPoints = 5;

// Whether the text laid out in the font, wrapped as `wrap` says, fits the room.
bool Fits(const QString& text, const QFont& font, QTextOption::WrapMode wrap, const QSizeF& room) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(wrap);
  layout.setTextOption(option);
  qreal height = 0, width = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrap == QTextOption::NoWrap ? 1e6 : room.width());
    height += line.height();
    width = std::max(width, line.naturalTextWidth());
  }
  layout.endLayout();
  return width <= room.width() && height <= room.height();
}

void Fit(QPlainTextEdit* field, QTextOption::WrapMode wrap) {
  if (!field) return;
  field->setLineWrapMode(wrap == QTextOption::NoWrap ? QPlainTextEdit::NoWrap
                                                     : QPlainTextEdit::WidgetWidth);
  field->setWordWrapMode(wrap);
  const QString text = field->toPlainText();
  const qreal margin = field->document()->documentMargin();
  // A pixel to spare on each side: the text is drawn from the margin on.
  const QSizeF room(field->viewport()->width() - 2 * margin - 2,
                    field->viewport()->height() - 2 * margin);
  QFont font = field->parentWidget() ? field->parentWidget()->font() : field->font();
  while (font.pointSizeF() > kSmallestPoints && !Fits(text, font, wrap, room))
    font.setPointSizeF(font.pointSizeF() - 0.5);
  field->setFont(font);
  const bool fits = Fits(text, font, wrap, room);
  field->setVerticalScrollBarPolicy(fits || wrap == QTextOption::NoWrap ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAsNeeded);
  field->setHorizontalScrollBarPolicy(fits || wrap != QTextOption::NoWrap ? Qt::ScrollBarAlwaysOff
                                                                          : Qt::ScrollBarAsNeeded);
  field->moveCursor(QTextCursor::Start);
  field->ensureCursorVisible();
}

}  // namespace

void FitOnOneLine(QPlainTextEdit* field) { Fit(field, QTextOption::NoWrap); }

void FitWrapped(QPlainTextEdit* field) { Fit(field, QTextOption::WrapAtWordBoundaryOrAnywhere); }
