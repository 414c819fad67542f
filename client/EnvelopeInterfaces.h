// The content envelopes as the client library calls them: handlers aggregated into a stored
// object (its IPelItem is asked for the interface) that make it stand for a file on disk or for a
// web page with its local folder of files. An object created in the stock category "File
// Envelope" or "Web Envelope" gets the corresponding handler.
//
// Strings are UTF-8; out-strings are task-allocated and freed by the caller (a failed allocation
// gives NULL with S_OK). S_OK and S_FALSE answer yes and no in the tests.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

inline constexpr GUID ArkID_FileEnvelope = MakeGuid("{610228C0-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WebEnvelope = MakeGuid("{C64CF200-0A5F-11D5-B3B2-0020781C2204}");
// The stock object whose string-to-GUID map lists wrapped web folders and pages (by their URL
// form, PathText::ToUrl) with their objects ("Wrapped Folders/Webs").
inline constexpr GUID ArkID_WebsWrapped = MakeGuid("{554A4800-0A5F-11D5-B3B2-0020781C2204}");

struct IFileEnvelope : IUnknown {
  // Sets the wrapped file's path (written at the next commit). S_OK.
  virtual HRESULT SetPath(const char* path) = 0;
  // A copy of the path; E_INVALIDARG for a NULL out.
  virtual HRESULT GetPath(char** path) = 0;
};
TAMSEL_INTERFACE(IFileEnvelope, "{8A2BCAE0-0A68-11D5-B3B2-0020781C2204}")

// Paths and URLs given to the envelope are kept in their URL form (PathText::ToUrl). A NULL
// argument to a setter changes nothing and answers S_OK; a NULL out answers E_INVALIDARG.
struct IWebEnvelope : IUnknown {
  virtual HRESULT SetFolderPath(const char* path) = 0;
  virtual HRESULT GetFolderPath(char** out) = 0;
  // S_OK when the URL form of path is the folder URL, else S_FALSE.
  virtual HRESULT IsFolderPath(const char* path) = 0;
  virtual HRESULT SetSourceUrl(const char* url) = 0;
  virtual HRESULT GetSourceUrl(char** out) = 0;
  // The indirection that names the root of the local folder ("internal:WEBCLIP_ROOTURI").
  virtual HRESULT SetRootLookupURI(const char* uri) = 0;
  virtual HRESULT ClearRootLookupURI() = 0;
  virtual HRESULT GetRootLookupURI(char** out) = 0;
  // Writes one page into the local folder. S_OK; a failure status when it cannot be written.
  virtual HRESULT CreatePageFile(const char* content, const char* fileName, BOOL overwrite) = 0;
  virtual HRESULT GetLocalFolder(char** out) = 0;
  // The URL that shows the page: the local index file, or the source when link-only.
  virtual HRESULT GetIndexURI(char** out) = 0;
  virtual HRESULT GetBaseURI(char** out) = 0;
  virtual HRESULT SetCallerFlag(BOOL value) = 0;
  // Link-only: no local copy is kept (the first flag of the client faces).
  virtual HRESULT SetLinkOnly(BOOL value) = 0;
  // A synchronisation may replace a non-empty local folder (the second flag).
  virtual HRESULT SetOverwriteOnSync(BOOL value) = 0;
  virtual HRESULT IsLinkOnly() = 0;
  virtual HRESULT IsOverwriteOnSync() = 0;
  // Brings the local copy in line with the source.
  virtual HRESULT SyncWithSource() = 0;
  virtual HRESULT StampTime() = 0;
  // The low 32 bits of the time of the last page write or synchronisation (seconds since 1970).
  virtual HRESULT GetTime(LONG* out) = 0;
};
TAMSEL_INTERFACE(IWebEnvelope, "{21E79060-0A6B-11D5-B3B2-0020781C2204}")
