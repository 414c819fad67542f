// WebIndexMaps: the three string-to-GUID maps through which other components find web envelopes
// without opening every object, brought up to date for one object at each store of its envelope
// and written at once, so that they are stored with the envelope's own values:
//   "UNCToObjMap"           the local path of the envelope's index file
//   "Wrapped Folders/Webs"  the wrapped folder in URL form (MappedWebs)
//   "WebClippingTable"      "isClipping", for every envelope that keeps a local copy
// A map that cannot be had is left alone; no update fails the store (each reports its failures).
#pragma once

#include <string>

#include "Common/COM/guid.h"
#include "client/MappedWebs.h"
#include "client/StringToGuidMapFace.h"

class WebIndexMaps {
 public:
  // The object's index file moved from oldIndex to newIndex (URLs; one that is no file URL has no
  // path). Nothing when the two are the same.
  void UpdateFilePaths(const GUID& id, const std::string& oldIndex, const std::string& newIndex);
  // The object's wrapped folder changed from previous to current (URL forms; empty: none).
  void UpdateWrappedFolders(const GUID& id, const std::string& previous,
                            const std::string& current);
  // The object is listed under "isClipping" exactly when it is not link-only.
  void UpdateClippingTable(const GUID& id, bool linkOnly);

 private:
  StringToGuidMapFace filePaths_;
  MappedWebs wrapped_;
  StringToGuidMapFace clippings_;
};
