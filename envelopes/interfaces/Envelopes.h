// The content envelopes: the handlers that make a stored object stand for a file or folder on
// disk (FileEnvelope) or for a web page kept as a folder of files (WebEnvelope), and the stock
// categories that bind them to objects. An object placed in (or below) an envelope category gets
// the handler installed there, aggregated by the object with handlers (PelItem); clients reach it
// by QueryInterface on the object, in their own process.
//
// Strings are UTF-8; out-strings are task-allocated and freed by the caller (a failed allocation
// gives NULL with S_OK unless a method says otherwise). A NULL out pointer answers E_INVALIDARG.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

// The path of the file or folder an object stands for, kept in the object's PropID_FilePath
// through its file-name handler (which keeps the path-to-object index current).
struct IFileEnvelope : IUnknown {
  // Sets the path (NULL: E_INVALIDARG); a path that differs from the held one in any byte marks
  // the handler changed. Written on IPelPersist::Commit. S_OK.
  virtual HRESULT SetPath(const char* path) = 0;
  // A task-allocated copy of the path, empty when there is none (E_INVALIDARG for a NULL out
  // pointer, E_OUTOFMEMORY with *path NULL when no copy can be made). S_OK.
  virtual HRESULT GetPath(char** path) = 0;
};
TAMSEL_INTERFACE(IFileEnvelope, "{8A2BCAE0-0A68-11D5-B3B2-0020781C2204}")

// A web page, or a folder of web files, with its source, its local copy (a clipping folder on
// disk) and how that folder is found again (a root lookup URI). Paths and URLs given to the
// envelope are kept in their URL form (PathText::ToUrl: a path becomes a file:// URL, a URL stays
// as it is). A NULL argument to a setter changes nothing and answers S_OK. Changes are written on
// IPelPersist::Commit of the object; folder moves and removals that belong to a change happen
// once that change is stored. A root lookup URI is used only when the folder it names lies in the
// user's clippings folder or in a folder of installed documents; for any other root the folder
// methods answer E_ACCESSDENIED and create, move and delete nothing.
struct IWebEnvelope : IUnknown {
  // The wrapped folder (its URL form is the key of the "Wrapped Folders/Webs" index).
  virtual HRESULT SetFolderPath(const char* path) = 0;
  virtual HRESULT GetFolderPath(char** out) = 0;
  // S_OK when the URL form of path is the folder URL, else S_FALSE; E_INVALIDARG for NULL.
  virtual HRESULT IsFolderPath(const char* path) = 0;
  virtual HRESULT SetSourceUrl(const char* url) = 0;
  virtual HRESULT GetSourceUrl(char** out) = 0;
  // The indirection that names the root of the local folder ("internal:WEBCLIP_ROOTURI"). When
  // it replaces another root, the local folder's contents are copied to a new folder under the
  // new root at once and the old folder goes when the change is stored; E_FAIL (the root and the
  // folder as they were) when the copy cannot be made; E_ACCESSDENIED (nothing changed) for a
  // refused root. S_OK.
  virtual HRESULT SetRootLookupURI(const char* uri) = 0;
  virtual HRESULT ClearRootLookupURI() = 0;
  virtual HRESULT GetRootLookupURI(char** out) = 0;
  // Writes one page (fileName, a plain file name) into the local folder, its links rewritten to
  // local copies and nothing in it left to run. S_OK; PEL_E_FILEEXISTS when overwrite is FALSE
  // and the file exists; E_INVALIDARG for a bad file name; E_FAIL when the folder cannot be made
  // or the page cannot be rewritten or written; E_UNEXPECTED on an exception.
  virtual HRESULT CreatePageFile(const char* content, const char* fileName, BOOL overwrite) = 0;
  // The local folder's path (not a URL), created when missing; empty when it cannot be had;
  // E_ACCESSDENIED for a refused root. A folder newly named here changes the envelope: it is kept
  // once the object is committed, and removed when the envelope is dropped before that.
  virtual HRESULT GetLocalFolder(char** out) = 0;
  // The URL that shows the page: the local index file, or the source.
  virtual HRESULT GetIndexURI(char** out) = 0;
  // The URL against which the page's relative links resolve: the local folder, or the source.
  virtual HRESULT GetBaseURI(char** out) = 0;
  // A switch kept for callers; nothing depends on it.
  virtual HRESULT SetCallerFlag(BOOL value) = 0;
  // Link-only: no local copy is kept (the first flag of the client faces).
  virtual HRESULT SetLinkOnly(BOOL value) = 0;
  // A synchronisation may replace a non-empty local folder (the second flag; only 1 sets it).
  virtual HRESULT SetOverwriteOnSync(BOOL value) = 0;
  // S_OK when set, else S_FALSE.
  virtual HRESULT IsLinkOnly() = 0;
  virtual HRESULT IsOverwriteOnSync() = 0;
  // Brings the local copy in line with the source. S_OK; S_FALSE when link-only (the local folder
  // goes at the next store); PEL_E_NOTEMPTY when the local copy is not empty and overwrite
  // on sync is not set; STG_E_PATHNOTFOUND when a local source does not exist; E_INVALIDARG for a
  // local source that is, holds or lies inside the local folder; E_FAIL when the copy failed (the
  // old local copy is then kept).
  virtual HRESULT SyncWithSource() = 0;
  virtual HRESULT StampTime() = 0;
  // The low 32 bits of the time of the last page write or synchronisation (seconds since 1970,
  // to be read as unsigned).
  virtual HRESULT GetTime(LONG* out) = 0;
};
TAMSEL_INTERFACE(IWebEnvelope, "{21E79060-0A6B-11D5-B3B2-0020781C2204}")

// The web envelope's control over its local folder.
struct IWebFolderControl : IUnknown {
  // The object becomes link-only without a root lookup URI; its local folder is removed once
  // that change is stored (at the object's next commit). S_OK; E_ACCESSDENIED (nothing changed,
  // nothing removed) for a refused root.
  virtual HRESULT DropLocalCopy() = 0;
  // When the object is marked to take its folder with it: the local folder is removed now (the
  // object is being discarded). S_OK; E_ACCESSDENIED (nothing removed) for a refused root.
  virtual HRESULT DiscardFolder() = 0;
  // Reads the stored values again. S_OK.
  virtual HRESULT Reload() = 0;
  // Marks whether the local folder goes when the object is discarded; stored at once. S_OK.
  virtual HRESULT SetDeleteWithObject(BOOL value) = 0;
};
TAMSEL_INTERFACE(IWebFolderControl, "{89F991B8-6A90-4460-BF10-07D2BB552265}")

// The web envelope's writing back of an edited page of its own local copy.
struct IWebPageStore : IUnknown {
  // Writes content, an edited copy of the local folder's page at pageUrl (the file URL the page
  // was shown from), in that page's place, made inert as CreatePageFile makes a page (its base
  // element too), but with every address as it is written: references to the folder's files
  // stay as they are, any other stays inert, and nothing is fetched or copied for the page.
  // S_OK; S_FALSE (nothing written) for a link-only web or a pageUrl that is no file directly
  // in the local folder; E_INVALIDARG for NULL; E_FAIL when the page cannot be rewritten or
  // written; E_UNEXPECTED on an exception.
  virtual HRESULT StoreEditedPage(const char* content, const char* pageUrl) = 0;
};
TAMSEL_INTERFACE(IWebPageStore, "{72CBFFE7-BE2D-4060-A209-31E259494C6F}")

// The handler classes ("Pellin.FileEnvelope", "Pellin.WebEnvelope").
inline constexpr CLSID CLSID_FileEnvelope = MakeGuid("{3321E1C0-0A69-11D5-B3B2-0020781C2204}");
inline constexpr CLSID CLSID_WebEnvelope = MakeGuid("{636C8D80-0A69-11D5-B3B2-0020781C2204}");

// The stock envelope categories, installed when a database is populated. New file objects are
// made in "File Envelope", new web objects in "Web Envelope".
inline constexpr GUID ArkID_FileEnvelope = MakeGuid("{610228C0-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_URLEnvelope = MakeGuid("{67D9DE40-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_ImageEnvelope = MakeGuid("{74C8FF20-0A62-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WebEnvelope = MakeGuid("{C64CF200-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WebClipping = MakeGuid("{BD97A2E0-0A5F-11D5-B3B2-0020781C2204}");
// "Wrapped Folders/Webs": its string-to-GUID map lists wrapped web folders and pages by their URL
// form (PathText::ToUrl) with their objects.
inline constexpr GUID ArkID_WebsWrapped = MakeGuid("{554A4800-0A5F-11D5-B3B2-0020781C2204}");

// The property that holds a file envelope's path.
inline constexpr GUID PropID_FilePath = MakeGuid("{4E4DAA40-5E00-11D3-BD4B-00C0F01CA6A0}");
