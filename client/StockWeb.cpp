/*
 * Finds, makes and fills stored web objects through their envelope. A text is looked up in the
 * index of webs, the object's id is set and BindToEnvelope takes the envelope, on which the other
 * operations work; most setters only report a failure and go on. Close has to drop the envelope
 * whenever the id changes, since a held one belongs to the former object. The page capture builds
 * on the same binding steps, and the free functions add the lock that keeps two processes from
 * making the same web.
 */
#include "client/StockWeb.h"

#include "Common/COM/CoTaskString.h"
#include "Common/COM/Face.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/FindOrCreateLock.h"
#include "platform/base/unicode.h"

namespace {

constexpr char kRootLookupURI[] = "internal:WEBCLIP_ROOTURI";
constexpr char kPageFile[] = "index.htm";

// Reports a failure and carries on, so one refused setting does not keep the later ones from being
// tried.
void Check(HRESULT hr) {
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

// A string the envelope hands out; empty when the call fails.
template <class Call>
std::string TakeString(Call call) {
  CoTaskString text;
  HRESULT hr = call(&text.taskMem);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return {};
  }
  text.AdoptTaskMem();
  return text.text;
}

}  // namespace

StockWeb::StockWeb(std::string_view text) { BindToSource(text, false); }

bool StockWeb::BindToSource(std::string_view text, bool create) {
  const guid object = webs.Find(text);
  if (object != GUID_NULL) {
    // The same object keeps its open envelope; a different one needs Close first, or the old
    // envelope would stay in use under the new id.
    if (object != id) {
      Close();
      id = object;
    }
    return BindToEnvelope();
  }
  if (create) return CreateForSource(text);
  // An unlisted text leaves the present binding alone, so true can here mean a web bound earlier
  // for another text.
  return !envelope.IsEmpty();
}

bool StockWeb::BindToEnvelope() { return BindInterface(envelope); }

bool StockWeb::CreateForSource(std::string_view text) {
  Close();
  if (CreateNew(ArkID_WebEnvelope).IsEmpty()) return false;
  TakeHandlerOf(ArkID_WebEnvelope, IID_OF(IWebEnvelope));
  if (BindToEnvelope()) {
    const std::string value(text);
    Check(envelope.p->SetFolderPath(value.c_str()));
    Check(envelope.p->SetSourceUrl(value.c_str()));
  }
  return !envelope.IsEmpty();
}

bool StockWeb::HasSource(std::string_view text) {
  // Only S_FALSE counts as a different folder. A failure code therefore keeps Bind on the object
  // it has instead of sending it to find or make another.
  return !envelope.IsEmpty() && envelope.p->IsFolderPath(std::string(text).c_str()) != S_FALSE;
}

void StockWeb::Bind(std::string_view text, std::string_view url, bool firstFlag, bool secondFlag) {
  if (!HasSource(text)) BindToSource(text, true);
  if (envelope.IsEmpty()) return;
  Check(envelope.p->SetFolderPath(std::string(text).c_str()));
  Check(envelope.p->SetSourceUrl(std::string(url).c_str()));
  Check(envelope.p->SetLinkOnly(firstFlag));
  Check(envelope.p->SetOverwriteOnSync(secondFlag));
}

void StockWeb::SetRootLookupURI(std::string_view uri) {
  if (!envelope.IsEmpty()) Check(envelope.p->SetRootLookupURI(std::string(uri).c_str()));
}

std::string StockWeb::GetIndexURI() {
  if (envelope.IsEmpty()) return {};
  return TakeString([&](char** out) { return envelope.p->GetIndexURI(out); });
}

std::string StockWeb::GetSourceUrl() {
  if (envelope.IsEmpty()) return {};
  return TakeString([&](char** out) { return envelope.p->GetSourceUrl(out); });
}

LONG StockWeb::GetTime() {
  LONG time = 0;
  // Zero stands for a failed call as well as for no envelope; callers cannot tell the two apart.
  if (!envelope.IsEmpty() && FAILED(envelope.p->GetTime(&time))) time = 0;
  return time;
}

void StockWeb::SyncWithSource(bool overwrite) {
  if (envelope.IsEmpty()) return;
  // The flag is touched only when the envelope plainly answers S_FALSE. A web that already
  // overwrites answers otherwise and so keeps its flag after the synchronisation, instead of
  // losing it to the reset below.
  const bool setForNow = overwrite && envelope.p->IsOverwriteOnSync() == S_FALSE;
  if (setForNow) Check(envelope.p->SetOverwriteOnSync(TRUE));
  Check(envelope.p->SyncWithSource());
  if (setForNow) Check(envelope.p->SetOverwriteOnSync(FALSE));
}

bool StockWeb::Revert() {
  if (envelope.IsEmpty()) return false;
  if (envelope.p->IsLinkOnly() == S_OK) {
    Check(envelope.p->ClearRootLookupURI());
    Check(envelope.p->SetLinkOnly(TRUE));
    Check(envelope.p->SetFolderPath(GetIndexURI().c_str()));
    // Unlike SyncWithSource(true), which clears the flag again, this leaves overwriting set, and
    // the commit below follows with it still on.
    Check(envelope.p->SetOverwriteOnSync(TRUE));
    Check(envelope.p->SyncWithSource());
    Commit();
  }
  return envelope.p->IsLinkOnly() == S_OK;
}

// Takes one of three ways: a new web for an unbound face, an edited page stored back, or a
// recapture into the bound web. The result follows the writing of the page alone; a setting that
// fails is reported but does not make it false.
bool StockWeb::CapturePage(const HtmlClipboardText& record) {
  bool written = false;
  try {
    if (envelope.IsEmpty()) {
      if (!CreateForSource("")) return false;
      // CreateForSource has just set the same empty folder text that Bind checks for. What Bind
      // adds is the clip's source URL and two cleared flags.
      Bind("", record.sourceUrl, false, false);
      SetRootLookupURI(kRootLookupURI);
      HRESULT hr = envelope.p->CreatePageFile(record.html.c_str(), kPageFile, TRUE);
      Check(hr);
      written = SUCCEEDED(hr);
      if (written) Commit();
      return written;
    }
    // An edited page of the web's own local copy goes back in its place with the copy's files;
    // the web stays as it is.
    if (const HRESULT stored = StoreEditedPage(record); stored != S_FALSE) {
      // Only S_FALSE goes on to the recapture. A failed store ends here as well, so it never leads
      // to the web's source and flags being rewritten.
      Check(stored);
      written = SUCCEEDED(stored);
      if (written) Commit();
      return written;
    }
    // A page taken from the web's own stored copy keeps the web's source; any other page brings
    // its own source along.
    const std::string index = GetIndexURI();
    const bool ownPage = EqualsNoCase(record.sourceUrl, index);
    // Has to be settled before SetSourceUrl replaces the old value. A clip from another page
    // brings its own URL; one with no URL, or with the web's index URI in whatever case, keeps the
    // source already stored.
    const std::string url =
        !record.sourceUrl.empty() && !ownPage ? record.sourceUrl : GetSourceUrl();
    Check(envelope.p->SetFolderPath(""));
    Check(envelope.p->SetSourceUrl(url.c_str()));
    Check(envelope.p->SetLinkOnly(FALSE));
    // Cleared before the synchronisation below, so that it is not asked to overwrite the page just
    // written.
    Check(envelope.p->SetOverwriteOnSync(FALSE));
    SetRootLookupURI(kRootLookupURI);
    HRESULT hr = envelope.p->CreatePageFile(record.html.c_str(), kPageFile, TRUE);
    Check(hr);
    written = SUCCEEDED(hr);
    if (written) Check(envelope.p->SyncWithSource());
    // Runs even when the page could not be written, because the envelope's settings have already
    // been changed by now. A new web, in contrast, is committed only after its page was written.
    Commit();
  } catch (...) {
    // An exception gives false even if the page file had been written before it.
    return false;
  }
  return written;
}

HRESULT StockWeb::StoreEditedPage(const HtmlClipboardText& record) {
  // Needs a bound envelope, which CapturePage checks beforehand. An http source, a link-only web
  // or a failing IsLinkOnly all give S_FALSE, and the caller captures the page anew.
  if (PathText::SchemeOf(record.sourceUrl) != "file" || envelope.p->IsLinkOnly() != S_FALSE)
    return S_FALSE;
  // A web of another handler class may have no such store: the page is then captured anew.
  Face<IWebPageStore> store;
  if (FAILED(envelope.p->QueryInterface(IID_OF(IWebPageStore), reinterpret_cast<void**>(&store.p))))
    store.p = nullptr;
  if (!store.p) return S_FALSE;
  // The store may answer S_FALSE itself, which likewise sends the caller on to the recapture.
  return store.p->StoreEditedPage(record.html.c_str(), record.sourceUrl.c_str());
}

bool StockWeb::CapturePage(std::string_view html, std::string_view description,
                           std::string_view url) {
  HtmlClipboardText record;
  record.html = html;
  record.description = description;
  record.sourceUrl = url;
  return CapturePage(record);
}

void StockWeb::Close() {
  envelope.Release();
  ObjectFace::Close();
}

FacePtr<StockWeb> MakeStockWeb(std::string_view folderText, std::string_view sourceText,
                               int firstFlag, int secondFlag) {
  // Finding and making run in one process at a time, so that the second finds the first's.
  FindOrCreateLock lock("objects");
  // The lock is held until the face is returned, so a new web is also synchronised and committed
  // under it.
  return FindOrMakeStockWeb(folderText, sourceText, firstFlag, secondFlag);
}

FacePtr<StockWeb> FindOrMakeStockWeb(std::string_view folderText, std::string_view sourceText,
                                     int firstFlag, int secondFlag) {
  FacePtr<StockWeb> face(new StockWeb(sourceText));
  // The constructor has already tried the index. If it bound a web, this block is skipped and the
  // folder and flags passed in are not applied to that web.
  if (face->envelope.IsEmpty() && !sourceText.empty() && face->BindToSource(sourceText, true)) {
    // Exactly 1 sets a flag; 0, 2 and -1 all clear it.
    face->Bind(folderText, sourceText, firstFlag == 1, secondFlag == 1);
    face->SyncWithSource(false);
    if (!face->pelItem.IsEmpty()) face->Commit();
  }
  return face;
}

FacePtr<StockWeb> MakeStockWeb(std::string_view text, int firstFlag, int secondFlag) {
  return MakeStockWeb(text, text, firstFlag, secondFlag);
}
