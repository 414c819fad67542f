// The commands that change the page or the clipping: capture, the edits in place and their
// storing, crop, convert and revert.
#include "Common/COM/FaceQI.h"
#include "Common/ReportMacros.h"
#include "browser/PageCommands/PageCommands.h"
#include "browser/PageCommands/PageText.h"
#include "client/DataHandling/DataImport.h"
#include "client/DataHandling/DiscardConfirmDialog.h"
#include "client/IESherpa/IESherpa.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/Category.h"
#include "platform/com/variant.h"

using namespace PageCommandIds;

namespace {

constexpr char kWebClipRoot[] = "internal:WEBCLIP_ROOTURI";

// Whether the category lists the child among its subcategories.
bool HasSubcategory(ICategory* category, const GUID& child) {
  ICategoryEnum* subcats = nullptr;
  // A list that cannot be read counts as not holding the child, so the caller then tries to add
  // it.
  if (FAILED(category->ListSubcats(&subcats)) || !subcats) return false;
  const bool has = subcats->HasObject(child) == S_OK;
  subcats->Release();
  return has;
}

}  // namespace

// Looks up the tree and the category separately. A category that exists but is missing from the
// tree is linked again; one that does not exist is created under the tree. Without a tree nothing
// is changed, and the answer is just whether the category was found.
bool PageCommands::MakeMyNewClipsAvailable() {
  try {
    PelServices services;
    Interface<ICategory> tree = services.GetCategory(ArkID_CategoryTree);
    Interface<ICategory> clips = services.GetCategory(ArkID_MyNewClips);
    if (!tree.IsEmpty()) {
      if (!clips.IsEmpty()) {
        if (!HasSubcategory(tree.p, ArkID_MyNewClips)) {
          const HRESULT hr = tree.p->AddSubcat(ArkID_MyNewClips);
          // Only reported: the category itself exists, so the result is still true.
          if (FAILED(hr)) REPORT_HRESULT(hr);
        }
      } else {
        clips = services.CreateCategory(ArkID_MyNewClips, ArkID_CategoryTree, "My New Clips");
      }
    }
    return !clips.IsEmpty();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught making My New Clips available.");
  }
  return false;
}

FacePtr<StockWeb> PageCommands::CaptureClip() {
  try {
    IESherpa& sherpa = host_.Sherpa();
    std::string text = sherpa.GetSelectionText(true);
    // Characters outside ASCII become numeric references, so an e with an acute accent (U+00E9) is
    // written as &#233; and does not depend on the encoding the file is later read in.
    if (text.empty()) text = EscapeUtf8AsCharRefs(WholeDocumentHtml(sherpa));
    // The header the view shows above a clipping is none of the clipping's page.
    if (ShowsClipHeader()) text = RemoveClipHeader(std::move(text));
    if (text.empty()) return {};
    HtmlClipboardText clip;
    clip.html = PrepareClipText(std::move(text), sherpa.GetLocationName(), host_.CurrentUrl());
    DataImport import;
    import.ImportHtmlClip(clip);
    // The category has to exist before the imported entry is added to it on the next line.
    if (!import.HasObjectEntry() || !MakeMyNewClipsAvailable()) return {};
    import.AddImportedToCategory(ArkID_MyNewClips, true);
    // The entries can be of several kinds; the first object is the clipping. The returned StockWeb
    // is built from its id alone, and CurrentWeb or the caller binds the envelope when it is
    // needed.
    for (const DataEntry& entry : import.Entries())
      if (entry.kind == DataEntry::kObject) return FacePtr<StockWeb>(new StockWeb(entry.id));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught capturing a clipping.");
  }
  return {};
}

void PageCommands::SaveEdits() {
  try {
    IESherpa& sherpa = host_.Sherpa();
    if (const FacePtr<StockWeb> web = CurrentWeb(); web) {
      const std::string html = RemoveClipHeader(WholeDocumentHtml(sherpa));
      // An empty text, as when there is no document, leaves the stored clipping as it was.
      if (!html.empty())
        web->CapturePage(EscapeUtf8AsCharRefs(html), sherpa.GetLocationName(), sherpa.GetUrl());
      // Ends here even when nothing was stored, so editing an existing clipping never makes a
      // second one.
      return;
    }
    if (FacePtr<StockWeb> made = CaptureClip()) host_.ShowCategory(made->id, TRUE);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught saving the page's edits.");
  }
}

void PageCommands::Delete() {
  try {
    Face<IHTMLTxtRange> range = host_.Sherpa().GetSelectionRange();
    // Pasting empty markup over the selection removes it. When there is no range or the paste
    // fails, the page is unchanged and nothing is stored.
    if (range.IsEmpty() || FAILED(range->pasteHTML(""))) return;
    SaveEdits();
  } catch (...) {
  }
}

void PageCommands::FormatSelection(DWORD command, VARIANT* in) {
  try {
    IESherpa& sherpa = host_.Sherpa();
    Face<IOleCommandTarget> target = sherpa.GetCommandTarget();
    if (target.IsEmpty()) return;
    // A command with an argument runs with the default option; one without is told not to prompt
    // the user.
    const DWORD option = in ? 0 : OLECMDEXECOPT_DONTPROMPTUSER;
    const HRESULT hr = target->Exec(&CGID_MSHTML, command, option, in, nullptr);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    // Must precede SaveEdits: on a page that is no clipping that ends in CaptureClip, which
    // prefers a selection to the whole page and would store only the formatted words.
    sherpa.ClearSelection();
    SaveEdits();
  } catch (...) {
  }
}

void PageCommands::Highlight() {
  // The type tag has to match the member that is set. A VT_I4 value owns no memory, so the variant
  // needs no clearing after the call.
  VARIANT colour{};
  colour.vt = VT_I4;
  colour.lVal = kHighlightColour;
  FormatSelection(IDM_BACKCOLOR, &colour);
}

void PageCommands::Strike() { FormatSelection(IDM_STRIKETHROUGH, nullptr); }

void PageCommands::Crop() {
  try {
    IESherpa& sherpa = host_.Sherpa();
    HtmlClipboardText clip;
    clip.html = sherpa.GetSelectionText(true);
    clip.Parse();
    if (clip.html.empty()) return;
    if (const FacePtr<StockWeb> web = CurrentWeb(); web) {
      // The clipping keeps its head (its title and style sheets): only its body is cropped, and
      // the clip header the view shows in it is never stored.
      std::string cropped = CroppedDocument(EscapeUtf8AsCharRefs(WholeDocumentHtml(sherpa)),
                                            SelectedFragment(clip.html));
      // CroppedDocument returns an empty string when the page has no body; the selection's own
      // text is then stored instead. The clip header is taken out in either case, since the
      // selection may include it.
      clip.html = RemoveClipHeader(cropped.empty() ? std::move(clip.html) : std::move(cropped));
      web->CapturePage(clip);
      // Cropping changes the stored page but not the document in the view, so the clipping is
      // loaded again.
      host_.NavigateTo(host_.CurrentId(), TRUE);
    } else {
      // The selection is left in place here, unlike in FormatSelection: CaptureClip picks it up,
      // and the new clipping holds just the cropped part.
      SaveEdits();
    }
  } catch (...) {
  }
}

void PageCommands::Convert() {
  try {
    const FacePtr<StockWeb> web = CurrentWeb();
    if (!web) return;
    // Set before SaveEdits so that the page is captured with the root already in place. SaveEdits
    // finds the same current object and stores the shown page into it.
    web->SetRootLookupURI(kWebClipRoot);
    SaveEdits();
    host_.NavigateTo(host_.CurrentId(), TRUE);
  } catch (...) {
  }
}

void PageCommands::Revert() {
  try {
    const FacePtr<StockWeb> web = CurrentWeb();
    if (!web) return;
    DiscardConfirmDialog dialog;
    // Any answer but OK leaves the clipping, its files and the view untouched.
    if (dialog.DoModal(host_.Window()) != IDOK) return;
    if (dialog.keepFiles) {
      // The object refers to its source again; its folder is left on disk as it is.
      web->envelope.p->SetLinkOnly(TRUE);
      web->envelope.p->ClearRootLookupURI();
    } else {
      // A failing query is reported by the face.
      FaceQI<IWebFolderControl> folder(web->envelope.p);
      if (folder.p) {
        const HRESULT hr = folder.p->DropLocalCopy();
        if (FAILED(hr)) REPORT_HRESULT(hr);
      }
    }
    // Runs for both answers, even when dropping the local copy failed. The view is then sent to
    // the object again, because the page it shows may have come from the files just dropped.
    web->Revert();
    host_.NavigateTo(host_.CurrentId(), TRUE);
  } catch (...) {
  }
}
