// ImportEngine: what the action sink asks of the import of dropped and pasted data (DataImport
// derives from it): read a data object or the clipboard into entries, and show the import's
// progress meanwhile. The entries and the drop-effect choice are DataFormats'.
#pragma once

#include "client/DataHandling/DataFormats.h"

class ImportEngine : public DataFormats {
 public:
  // Reads the data object into entries (objects and categories, made or found as needed); a
  // negative result when the import failed.
  virtual HRESULT MakeObjects(IDataObject* data) = 0;
  // The same for what the clipboard holds.
  virtual HRESULT MakeObjectsFromClipboard() = 0;
  // Shows the import's progress (when the show-progress flag is set), and closes it.
  virtual void ShowProgress() = 0;
  virtual void CloseProgress() = 0;

  // Reads a GUID list (TransferBytes::GuidList) from a medium, from its memory block or from the
  // stream's position on, and appends one entry of `kind` per GUID: 2 for a category set, 1 for
  // an object set, 0 for an identifier bag. S_OK; the failure of opening or reading the medium;
  // DV_E_TYMED for another medium; E_FAIL, with nothing appended, when the bytes do not hold the
  // list they count.
  HRESULT StreamFromMedium(const STGMEDIUM& medium, LONG kind);
};
