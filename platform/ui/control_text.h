// Text in and out of controls, as WM_SETTEXT, WM_GETTEXT and the list messages carry it.
#pragma once

#include <QString>
#include <string>

#include "platform/base/types.h"

// The text of an lParam (const char*, UTF-8); empty for NULL.
QString TextOfParam(LPARAM lParam);
// Copies text into the buffer at lParam of `size` bytes (terminated, cut at a character
// boundary); the bytes copied without the terminator.
LRESULT CopyTextOut(const QString& text, WPARAM size, LPARAM buffer);
// Copies text into a buffer the caller sized from a length message (no size given).
LRESULT CopyTextOutUnbounded(const QString& text, LPARAM buffer);
// The length in bytes of the text as UTF-8.
LRESULT TextLength(const QString& text);
