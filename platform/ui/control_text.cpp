/*
 * Converts between QString and the UTF-8 bytes that control messages carry through lParam,
 * counting lengths in bytes without the terminator.
 */
#include "platform/ui/control_text.h"

#include <QByteArray>
#include <cstring>

QString TextOfParam(LPARAM lParam) {
  return lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam)) : QString();
}

LRESULT CopyTextOut(const QString& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const QByteArray bytes = text.toUtf8();
  // One byte stays reserved for the terminator. With "aé" (3 bytes) and size 3, n starts at 2,
  // inside the é, and steps back to 1, so only "a" is copied.
  size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), size - 1);
  // Never end inside a character: step back over continuation bytes.
  while (n > 0 && n < static_cast<size_t>(bytes.size()) &&
         (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
    --n;
  char* out = reinterpret_cast<char*>(buffer);
  std::memcpy(out, bytes.constData(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The buffer must hold TextLength(text) + 1 bytes.
LRESULT CopyTextOutUnbounded(const QString& text, LPARAM buffer) {
  if (!buffer) return 0;
  const QByteArray bytes = text.toUtf8();
  std::memcpy(reinterpret_cast<char*>(buffer), bytes.constData(),
              static_cast<size_t>(bytes.size()));
  reinterpret_cast<char*>(buffer)[bytes.size()] = '\0';
  return static_cast<LRESULT>(bytes.size());
}

LRESULT TextLength(const QString& text) { return static_cast<LRESULT>(text.toUtf8().size()); }
