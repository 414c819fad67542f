// ObjectFiles: every file access of the storage manager. An object file is read whole, written
// whole to a temporary file in the same folder that is flushed and renamed over the old one (so a
// crash leaves the old file or the new one, never a torn one), and deleted. Tests make writes fail
// through SetWriteFaultHook (platform/base/files.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

namespace ObjectFiles {

// "<folder>/<braced GUID>.lin", with a single separator between folder and name.
std::string PathOf(const std::string& folder, const GUID& objectId);

// The whole file into *bytes: S_OK; STG_E_FILENOTFOUND when there is no file;
// STG_E_DOCFILETOOLARGE for 4 GiB or more; E_FAIL with the system's reason in *why otherwise.
HRESULT Read(const std::string& path, std::string* bytes, std::string* why);

// Replaces the file with bytes, old-or-new: S_OK; STG_E_ACCESSDENIED when the folder or file may
// not be written; E_FAIL otherwise (the old file is untouched); *why tells the system's reason.
HRESULT Write(const std::string& path, std::string_view bytes, std::string* why);

// Deletes the file; false with the system's reason in *why (a missing file included).
bool Remove(const std::string& path, std::string* why);

// Deletes the temporary files that interrupted writes of object files left in the folder
// ("<braced GUID>.lin" followed by the temporary-file marker); returns how many went.
int RemoveStrayTemporaries(const std::string& folder);

}  // namespace ObjectFiles
