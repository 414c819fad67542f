// The read-only text fields of the management dialog show their whole text: a field's font is
// made smaller, down to a least size, until the text fits the field, and a text that still does
// not fit scrolls. The field shows the text from its start.
#pragma once

#include <QTextOption>

class QPlainTextEdit;

// The GUID field: one line that never wraps.
void FitOnOneLine(QPlainTextEdit* field);

// A path field: the text wraps at its blanks, and anywhere within a part too long for a line, on
// as many lines as the field has room for.
void FitWrapped(QPlainTextEdit* field);
