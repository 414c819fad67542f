/*
 * Maps a run of consecutive button ids to a zero-based index and back.
 */
#include "Common/UI/RadioGroup.h"

#include "platform/ui/controls.h"

void ExchangeRadioGroup(DataExchange& dx, int firstId, int lastId, int& index) {
  if (!dx.Saving()) {
    // With firstId 100, index 2 checks button 102, and saving turns it back into 2.
    CheckRadioButton(dx.Dialog(), firstId, lastId, firstId + index);
    return;
  }
  index = -1;
  for (int id = firstId; id <= lastId; ++id)
    if (IsDlgButtonChecked(dx.Dialog(), id) == BST_CHECKED) {
      index = id - firstId;
      return;
    }
}
