// The URL cache: files that protocol handlers keep for the URLs their host asked a file for
// (BINDF_NEEDFILE). The cache is the folder UrlCache under the per-user cache folder: each entry's
// file lies directly in it, and the file "index" lists the committed entries (docs/formats/
// url-cache.md). Several processes may use it at once: the index is read and rewritten whole under
// a lock, and written old-or-new.
//
// The calls answer TRUE or FALSE and leave the reason in GetLastError.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

constexpr DWORD NORMAL_CACHE_ENTRY = 0x1;

// The size of the buffer CreateUrlCacheEntryA writes a file name into: any path the system takes,
// so that a cache folder deep below a long home still fits.
constexpr size_t kUrlCacheFileNameChars = 4096;

// Makes a new empty file in the cache for url and writes its full name into fileName, a buffer
// of kUrlCacheFileNameChars characters. The extension (letters and digits only, at most 16;
// anything else or NULL gives none) ends the name. ERROR_INSUFFICIENT_BUFFER when the name would
// not fit (the file is removed again); the system's code when the folder or file cannot be made.
BOOL CreateUrlCacheEntryA(LPCSTR url, DWORD expectedFileSize, LPCSTR fileExtension, LPSTR fileName,
                          DWORD reserved);

// Records localFileName, a file made by CreateUrlCacheEntryA, as the entry of url, replacing an
// earlier entry of the url (whose file is removed). ERROR_INVALID_PARAMETER when the file is not
// a regular file directly in the cache folder. The times, the type and the extension are kept in
// the index; header information and the original URL are not.
BOOL CommitUrlCacheEntryA(LPCSTR url, LPCSTR localFileName, FILETIME expireTime,
                          FILETIME lastModifiedTime, DWORD cacheEntryType, LPBYTE headerInfo,
                          DWORD headerSize, LPCSTR fileExtension, LPCSTR originalUrl);

// Removes the entry of url and its file. ERROR_FILE_NOT_FOUND when url has no entry.
BOOL DeleteUrlCacheEntry(LPCSTR url);

// The full name of the file committed for url; nothing when url has no entry.
std::optional<std::string> UrlCacheEntryFile(const std::string& url);

// The cache's folder.
std::string UrlCacheFolder();
