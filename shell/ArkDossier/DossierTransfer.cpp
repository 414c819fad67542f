// ShellArkDossier's copy and paste commands, and the object that owns the clipboard: it keeps
// itself alive while its copy is there, so that the copy's formats can be rendered on request,
// and lets go once another program has taken the clipboard.
#include <cinttypes>
#include <cstdio>

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "platform/base/messagebox.h"
#include "platform/base/taskmem.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/resources.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/ArkDossier/ShellArkDossier.h"

namespace {

constexpr char kMarkerFormatName[] = "ShellArkDossier";
constexpr char kNotFiledCaption[] = "Items not added";

// The object whose copy the clipboard holds, or none.
ShellArkDossier* clipboardOwner = nullptr;

// The marker: a 32-bit little-endian byte count, then the owner's address as text.
std::string MarkerBytes(const void* owner) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%016" PRIXPTR,
                                   reinterpret_cast<uintptr_t>(owner));
  const uint32_t count = static_cast<uint32_t>(length);
  std::string bytes(reinterpret_cast<const char*>(&count), 4);
  bytes.append(text, static_cast<size_t>(length));
  return bytes;
}

}  // namespace

UINT ShellArkDossier::MarkerFormat() { return RegisterClipboardFormat(kMarkerFormatName); }

void ShellArkDossier::LeaveClipboard() {
  if (clipboardOwner == this) clipboardOwner = nullptr;
  if (!onClipboard_) return;
  onClipboard_ = false;
  Release();
}

ShellArkDossier::~ShellArkDossier() {
  if (clipboardOwner == this) clipboardOwner = nullptr;
}

bool ShellArkDossier::CopyIsOnClipboard() {
  if (!clipboardSource_) return false;
  IDataObject* copy = clipboardSource_->GetDataObject();
  const bool current = OleIsCurrentClipboard(copy) == S_OK;
  copy->Release();
  return current;
}

void ShellArkDossier::ReleaseClipboardOwner() {
  if (!clipboardOwner) return;
  // The marker of this module may also be another process's copy: the owner's copy must be the
  // clipboard's data itself.
  IDataObject* data = nullptr;
  const HRESULT opened = OleGetClipboard(&data);
  if (data) data->Release();
  if (opened != CLIPBRD_E_CANT_OPEN && IsClipboardFormatAvailable(MarkerFormat()) &&
      clipboardOwner->CopyIsOnClipboard())
    return;
  ShellArkDossier* owner = clipboardOwner;
  clipboardOwner = nullptr;
  owner->LeaveClipboard();
}

void ShellArkDossier::Copy(CopyKind kind) {
  FacePtr<DataExport::DataSource> source(new DataExport::DataSource);
  clipboardSource_ = source;
  try {
    for (const FacePtr<ArkProfile>& profile : profiles_) {
      if (kind == CopyKind::kContent)
        profile->AddContentToSource(*source);
      else if (kind == CopyKind::kFiles)
        profile->AddPathToSource(*source);
      else
        profile->AddBindingIdsToSource(*source);
    }
  } catch (...) {
    if (kind == CopyKind::kContent)
      REPORT_CAUGHT(
          "An undescribed exception was caught setting clipboard with category content data.");
    else
      REPORT_CAUGHT("An undescribed exception was caught setting clipboard with category data.");
  }
  // The copy before this one is let go, this object's own included; the caller's reference
  // keeps this object meanwhile.
  if (clipboardOwner) clipboardOwner->LeaveClipboard();
  source->CacheData(MarkerFormat(), MarkerBytes(this));
  AddRef();
  onClipboard_ = true;
  clipboardOwner = this;
  source->SetPreferredDropEffect(DROPEFFECT_COPY);
  const HRESULT hr = source->CopyToClipboard();
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

ShellArkDossier::Filing ShellArkDossier::FileIntoBindings() {
  Filing filing;
  ArkProfile* first = FirstProfile();
  if (!first) return filing;
  const HRESULT hr = first->AddBindingsToImport(importer_, &filing.notFiled);
  filing.filedAny = importer_.AddedCount() > 0;
  filing.complete = hr == E_ABORT || (SUCCEEDED(hr) && filing.notFiled.empty());
  return filing;
}

void ShellArkDossier::TellNotFiled(const Filing& filing) {
  if (filing.complete) return;
  std::string text = LoadStringText(ThisModule(), IDS_NOT_FILED);
  try {
    CuratorFace server;
    for (const GUID& id : filing.notFiled) {
      std::string name;
      if (FaceQI<ICategory> category = server.GetCategoryIDed(id); category.p) {
        char* stored = nullptr;
        if (SUCCEEDED(category->GetName(&stored)) && stored) name = stored;
        CoTaskMemFree(stored);
      }
      text += "\n    " + (name.empty() ? LoadStringText(ThisModule(), IDS_NOT_FOUND) : name);
    }
  } catch (...) {
    // Without the server the names stay out; the user is told all the same.
  }
  REPORT_FAILURE("ShellArkDossier: %zu bound categories did not take every item.",
                 filing.notFiled.size());
  MessageBox(importer_.owner, text.c_str(), kNotFiledCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ShellArkDossier::TellNoDatabaseInFolder(const std::string& folder, bool filing) {
  MessageBox(importer_.owner, NoDatabaseInFolderText(folder).c_str(),
             filing ? kNotFiledCaption : "Tamsel", MB_OK | MB_ICONEXCLAMATION);
}

void ShellArkDossier::Paste() {
  try {
    importer_.Reset();
    importer_.ShowProgress();
    importer_.MakeObjectsFromClipboard();
    ArkProfile* first = FirstProfile();
    const Filing filing = FileIntoBindings();
    if (first->dropFlags & ArkProfile::kDropLaunch) first->LaunchPrimaryCategory(true, false);
    importer_.CloseProgress();
    importer_.Reset();
    TellNotFiled(filing);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught processing dropped data.");
  }
}
