// The file list of CF_HDROP as a memory block (HDROP): what a file manager hands its extensions
// and a drop target reads. The block holds a DROPFILES record (clipboard_formats.h).
#pragma once

#include "platform/storage/hglobal.h"

using HDROP = HGLOBAL;

// index 0xFFFFFFFF: the number of files. Otherwise, without a buffer: the length in bytes of
// file `index` (its terminator not counted); with one: the name copied, cut at a character
// boundary to size - 1 bytes and terminated, and the bytes copied. 0 for an index past the end or
// a block that holds no list.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
