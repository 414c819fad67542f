/*
 * Refuses a stored item count that the rest of the stream cannot hold.
 */
#include "scheduler/Timekeeper/SchedulePart.h"

void SchedulePart::CheckCount(StateStream& stream, ULONG count, ULONG itemSize) {
  const ULONG length = stream.GetLength();
  const ULONG at = stream.Tell();
  const ULONG left = length > at ? length - at : 0;
  // Dividing avoids an overflowing product: 140 bytes left and 68-byte items allow 2, so 3 throws.
  if (count > left / itemSize) {
    REPORT_FAILURE("A stored schedule count of %lu is larger than the %lu bytes left.",
                   static_cast<unsigned long>(count), static_cast<unsigned long>(left));
    throw StateStreamError();
  }
}
