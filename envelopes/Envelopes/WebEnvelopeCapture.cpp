// Writing a page into the clipping folder: its links rewritten, its sources copied beside it; an
// edited page of the folder written back as it stands.
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "client/DownloadAgent.h"
#include "client/HtmlClipText.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/ClippingNames.h"
#include "envelopes/Envelopes/UrlCombine.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "envelopes/html/RewriteLinks.h"
#include "platform/base/files.h"

namespace {

// Titles longer than this many characters are cut for the folder name.
constexpr size_t kTitleCharacters = 50;
// Enough alternatives of one file name for any page.
constexpr int kMaxAlternatives = 10000;

bool IsWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

HRESULT WebEnvelope::CreatePageFile(const char* content, const char* fileName, BOOL overwrite) {
  if (!content || !fileName) return E_INVALIDARG;
  try {
    EnsureLoaded();
    if (!ClippingNames::IsPlainName(fileName)) return E_INVALIDARG;
    SuggestFolderName(content);
    const std::string folder = ClippingFolders::Canonical(GetDirectory(true));
    if (folder.empty() || !IsDirectory(folder)) return E_FAIL;
    const std::string page = DOSPathString(folder).Combined(fileName).Text();
    if ((overwrite & 0xFF) == 0 && ClippingFolders::EntryExists(page)) return PEL_E_FILEEXISTS;
    return WritePage(content, folder, fileName, PageKind::kCaptured);
  } catch (...) {
    capture_.reset();
    REPORT_CAUGHT("An undescribed exception was caught creating a WebEnvelope file.");
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::StoreEditedPage(const char* content, const char* pageUrl) {
  if (!content || !pageUrl) return E_INVALIDARG;
  try {
    EnsureLoaded();
    if (linkOnly_) return S_FALSE;
    const std::string folder = ClippingFolders::Canonical(GetDirectory(false));
    const std::string page = PathText::FromUrl(pageUrl);
    const size_t slash = page.rfind('/');
    if (folder.empty() || slash == std::string::npos) return S_FALSE;
    const std::string fileName = page.substr(slash + 1);
    if (!ClippingNames::IsPlainName(fileName) ||
        ClippingFolders::Canonical(page.substr(0, slash)) != folder)
      return S_FALSE;
    SuggestFolderName(content);
    return WritePage(content, folder, fileName, PageKind::kEdited);
  } catch (...) {
    capture_.reset();
    REPORT_CAUGHT("An undescribed exception was caught storing an edited WebEnvelope page.");
    return E_UNEXPECTED;
  }
}

void WebEnvelope::SuggestFolderName(const char* content) {
  const std::string title = HtmlClipText(content).GetElementText("<title");
  suggestedName_ =
      ClippingNames::ValidFolderName(ClippingNames::FirstCharacters(title, kTitleCharacters));
}

HRESULT WebEnvelope::WritePage(const char* content, const std::string& folder,
                               const std::string& fileName, PageKind kind) {
  std::string text = content;
  // Sources of a page from a local file may be local files; a web page's never are.
  capture_ = std::make_unique<CaptureSession>(folder, PathText::SchemeOf(sourceURL_) == "file");
  capture_->Keep(std::string(), fileName);
  // An edited page is the folder's own already: its addresses stay as they are written, and
  // nothing is fetched or copied for it. Its base element, renamed as in any stored page, never
  // redirects them, so they go on naming what they named as the page was shown.
  const bool captured = kind == PageKind::kCaptured;
  const bool rewritten = RewriteLinks(this, &text, captured, captured);
  capture_.reset();
  // A page whose links could not be rewritten would keep what runs in it: it is not written.
  if (!rewritten) return E_FAIL;
  if (!WriteFileAtomically(DOSPathString(folder).Combined(fileName).Text(), text)) {
    REPORT_FAILURE("writing content to a web's db file");
    return E_FAIL;
  }
  StampTime();
  return S_OK;
}

std::string WebEnvelope::ResolveHref(const std::string& address) {
  if (PathText::IsUrl(address)) return address;
  return CombineUrl(!baseHref_.empty() ? baseHref_ : sourceURL_, address);
}

void WebEnvelope::SetBaseHref(const std::string& address) {
  // A relative base is taken from the page's own address, as a browser takes it.
  baseHref_ =
      address.empty() || PathText::IsUrl(address) ? address : CombineUrl(sourceURL_, address);
}

std::string WebEnvelope::MapSource(const std::string& address, const std::string&) {
  return ImportSource(ResolveHref(address));
}

void WebEnvelope::DropSource(const std::string&) {
  sourcesDropped_ = true;
  dirty_ = true;
}

std::string WebEnvelope::Unimported(const std::string& url) {
  const std::string scheme = PathText::SchemeOf(url);
  return IsWebScheme(scheme) || scheme == "ftp" ? url : std::string();
}

std::string WebEnvelope::ImportSource(const std::string& url) {
  if (linkOnly_) return url;
  if (!capture_) return Unimported(url);
  // A file of the folder itself is the page's already: it is used where it is.
  if (std::string own = OwnFileReference(url); !own.empty()) return own;
  const std::string scheme = PathText::SchemeOf(url);
  if (!IsWebScheme(scheme) && !(scheme == "file" && capture_->LocalSources()))
    return Unimported(url);
  if (const std::string* name = capture_->NameOf(url)) return ClippingNames::ReferenceTo(*name);

  // A name that no other source of the page has and no entry of the folder holds, so that a page
  // never shows another source's copy.
  std::string base = ClippingNames::SourceFileName(url);
  if (base.empty()) base = "Image";
  std::string name = base;
  const DOSPathString folder(capture_->Folder());
  for (int n = 1;
       capture_->IsNameTaken(name) || ClippingFolders::EntryExists(folder.Combined(name).Text());
       ++n) {
    if (n > kMaxAlternatives) return Unimported(url);
    name = ClippingNames::NumberedFileName(base, n);
  }
  if (!capture_->StartFetch() || !FetchInto(url, name)) return Unimported(url);
  capture_->Keep(url, name);
  return ClippingNames::ReferenceTo(name);
}

std::string WebEnvelope::OwnFileReference(const std::string& url) const {
  if (PathText::SchemeOf(url) != "file") return {};
  const std::string path = PathText::FromUrl(url);
  const std::string inside = ClippingFolders::FileInside(capture_->Folder(), path);
  if (inside.empty()) return {};
  std::string reference;
  for (size_t start = 0; start <= inside.size();) {
    size_t end = inside.find('/', start);
    if (end == std::string::npos) end = inside.size();
    if (!reference.empty()) reference += '/';
    reference += ClippingNames::ReferenceTo(std::string_view(inside).substr(start, end - start));
    start = end + 1;
  }
  return reference;
}

bool WebEnvelope::FetchInto(const std::string& url, const std::string& name) {
  if (!ClippingNames::IsPlainName(name)) return false;
  const std::string target = DOSPathString(capture_->Folder()).Combined(name).Text();
  try {
    if (PathText::SchemeOf(url) == "file") {
      const std::string source = PathText::FromUrl(url);
      if (source.empty()) return false;
      const int64_t copied = ClippingFolders::CopyNewFile(source, target, capture_->BytesLeft());
      if (copied < 0) return false;
      capture_->Fetched(static_cast<uint64_t>(copied));
      return true;
    }
    DownloadAgent agent(capture_->DownloadLimits());
    if (!agent.DownloadToFile(url, target)) return false;
    capture_->Fetched(ClippingFolders::FileSize(target));
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught fetching a source of a WebEnvelope page.");
  }
  return false;
}
