// ShellArkDossier as a drop target: what is dropped on a ".category" file is imported and added
// to every category it is bound to, after a confirmation when the file asks for one; and the
// object's own data object, which offers nothing.
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/ArkDossier/ShellArkDossier.h"

// Settles the effect of a drag over a category file, carries out the drop, and answers for the
// object's own data. DragEnter examines the data once and keeps the source's effects, the allowed
// and default effects and the kinds of content in members; EffectFor combines these with the key
// state for DragEnter, DragOver and Drop, so DragEnter has to come first. Drop imports the data,
// files it into the bindings and reports an effect only if something was filed. OwnData shares its
// owner's identity and lifetime and forwards its data calls to the owner's source.
DWORD ShellArkDossier::EffectFor(DWORD keyState) const {
  DWORD effect = DataFormats::EffectForKeyState(allowedEffects_, defaultEffect_, keyState);
  // Files are kept by their paths: a source that moved them would take them away.
  if (effect == DROPEFFECT_MOVE && offersFiles_) effect = DROPEFFECT_COPY;
  // The desktop drops only with an effect the source offers: copy, else link, of those allowed.
  if (sourceEffects_ != DROPEFFECT_NONE && !(effect & sourceEffects_)) {
    // With link chosen and a source offering copy and move, this leaves copy, and copy is
    // returned. A source offering move alone leaves nothing, so the drop is refused.
    const DWORD both = allowedEffects_ & sourceEffects_ & ~DROPEFFECT_MOVE;
    effect = (both & DROPEFFECT_COPY)   ? DROPEFFECT_COPY
             : (both & DROPEFFECT_LINK) ? DROPEFFECT_LINK
                                        : DROPEFFECT_NONE;
  }
  return effect;
}

HRESULT ShellArkDossier::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  try {
    // The parameter comes in with the effects the source offers and goes out with the chosen one,
    // so it must be saved before it is overwritten.
    sourceEffects_ = *effect;
    *effect = DROPEFFECT_NONE;
    // Starting values for the importer, which gets pointers to both and may change them. If it
    // refuses the data, the allowed effects become none.
    defaultEffect_ = DROPEFFECT_LINK;
    allowedEffects_ = DROPEFFECT_COPY | DROPEFFECT_LINK;
    currentEffect_ = DROPEFFECT_NONE;
    // Cleared first so that nothing stays from an earlier drag when data is null.
    offersCategories_ = offersObjects_ = offersFilesOrText_ = offersFiles_ = false;
    if (!importer_.GetDropEffect(data, &defaultEffect_, &allowedEffects_))
      allowedEffects_ = DROPEFFECT_NONE;
    if (data) {
      offersCategories_ = importer_.HasCategorySet(data);
      offersObjects_ = importer_.HasObjectSet(data);
      // Kept apart from the combined flag below because EffectFor turns a move into a copy for
      // files alone.
      offersFiles_ = importer_.HasFiles(data);
      offersFilesOrText_ = offersFiles_ || importer_.HasHtmlOrText(data) || importer_.HasUrl(data);
    }
    // Must follow the content checks, since EffectFor reads offersFiles_.
    currentEffect_ = EffectFor(keyState);
    *effect = currentEffect_;
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in ShellArkDossier::DragEnter.");
  }
  return E_UNEXPECTED;
}

// Gets no data object, so it relies on what DragEnter stored; between calls just the key state
// makes a difference here.
HRESULT ShellArkDossier::DragOver(DWORD keyState, POINTL, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  try {
    currentEffect_ = EffectFor(keyState);
    *effect = currentEffect_;
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in ShellArkDossier::DragOver.");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::DragLeave() {
  // The other drag members keep their values until the next DragEnter sets them anew.
  currentEffect_ = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT ShellArkDossier::Drop(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  try {
    // A record naming a folder of the user's: nothing is filed, and the user is told why.
    if (const std::string folder = FolderWithoutDatabaseToTell(); !folder.empty()) {
      TellNoDatabaseInFolder(folder, true);
      return PEL_E_NODATABASE;
    }
    CuratorFace server;  // the server kept for the whole drop
    ArkProfile* first = FirstProfile();
    if (first && (first->dropFlags & ArkProfile::kDropConfirm)) {
      const DialogTemplate* tmpl = FindDialogTemplate(ThisModule(), IDD_DROP_CONFIRMATION);
      if (!tmpl) return S_OK;
      Dialog confirmation(tmpl);
      // Any answer but OK ends the drop with S_OK and no effect: declining is not an error.
      if (confirmation.DoModal(importer_.owner) != IDOK) return S_OK;
    }
    if (!CheckBound()) return S_OK;
    importer_.Reset();
    importer_.ShowProgress();
    const HRESULT made = importer_.MakeObjects(data);
    // After a failed import nothing is filed, but the steps below still run, so the progress
    // display is closed and the failure code is returned at the end.
    const Filing filing = SUCCEEDED(made) ? FileIntoBindings() : Filing();
    if (first->dropFlags & ArkProfile::kDropLaunch) first->LaunchPrimaryCategory(true, false);
    // Closed before the user is told which categories did not take the items.
    importer_.CloseProgress();
    importer_.Reset();
    TellNotFiled(filing);
    // A drop that filed nothing anywhere took nothing.
    *effect = filing.filedAny ? EffectFor(keyState) : DROPEFFECT_NONE;
    // This is the import's result, not the filing's: a drop that was imported but filed nowhere
    // can return S_OK with no effect.
    return made;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught processing dropped data.");
  }
  return E_UNEXPECTED;
}

// The object's own data object.

HRESULT ShellArkDossier::OwnData::QueryInterface(REFIID iid, void** ppv) {
  return owner_.QueryInterface(iid, ppv);
}
// References are counted on the owner, so it stays alive as long as a client holds its data
// object.
ULONG ShellArkDossier::OwnData::AddRef() { return owner_.AddRef(); }
ULONG ShellArkDossier::OwnData::Release() { return owner_.Release(); }

namespace {

// Runs the call on the source's data object; E_UNEXPECTED, reported with the method's name, after
// an exception.
template <class Call>
HRESULT Forward(DataExport::DataSource& source, const char* method, Call call) {
  try {
    IDataObject* data = source.GetDataObject();
    // The result is kept so that the reference from GetDataObject can be released before
    // returning; success codes such as S_FALSE reach the caller unchanged.
    const HRESULT hr = call(data);
    data->Release();
    return hr;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in ShellArkDossier::%s.", method);
  }
  return E_UNEXPECTED;
}

}  // namespace

HRESULT ShellArkDossier::OwnData::GetData(FORMATETC* format, STGMEDIUM* medium) {
  // Tracing reads the format, hence the null check; a null format is still passed on for the
  // source's data object to answer.
  if (format) DataFormats::TraceFormat("GetData", format->cfFormat);
  // Capturing by reference is sound here because Forward runs the call before it returns.
  return Forward(*owner_.ownSource_, "GetData",
                 [&](IDataObject* data) { return data->GetData(format, medium); });
}
HRESULT ShellArkDossier::OwnData::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (format) DataFormats::TraceFormat("GetDataHere", format->cfFormat);
  return Forward(*owner_.ownSource_, "GetDataHere",
                 [&](IDataObject* data) { return data->GetDataHere(format, medium); });
}
HRESULT ShellArkDossier::OwnData::QueryGetData(FORMATETC* format) {
  if (format) DataFormats::TraceFormat("QueryGetData", format->cfFormat);
  return Forward(*owner_.ownSource_, "QueryGetData",
                 [&](IDataObject* data) { return data->QueryGetData(format); });
}
HRESULT ShellArkDossier::OwnData::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  return Forward(*owner_.ownSource_, "GetCanonicalFormatEtc",
                 [&](IDataObject* data) { return data->GetCanonicalFormatEtc(in, out); });
}
// The release flag goes on unchanged, so the source's data object settles who frees the medium.
HRESULT ShellArkDossier::OwnData::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  return Forward(*owner_.ownSource_, "SetData",
                 [&](IDataObject* data) { return data->SetData(format, medium, release); });
}
HRESULT ShellArkDossier::OwnData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  return Forward(*owner_.ownSource_, "EnumFormatEtc",
                 [&](IDataObject* data) { return data->EnumFormatEtc(direction, out); });
}
HRESULT ShellArkDossier::OwnData::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                          DWORD* cookie) {
  return Forward(*owner_.ownSource_, "DAdvise",
                 [&](IDataObject* data) { return data->DAdvise(format, flags, sink, cookie); });
}
// Takes the cookie that DAdvise gave out; both calls go through the same ownSource_, so it needs
// no translation.
HRESULT ShellArkDossier::OwnData::DUnadvise(DWORD cookie) {
  return Forward(*owner_.ownSource_, "DUnadvise",
                 [&](IDataObject* data) { return data->DUnadvise(cookie); });
}
HRESULT ShellArkDossier::OwnData::EnumDAdvise(IEnumSTATDATA** out) {
  return Forward(*owner_.ownSource_, "EnumDAdvise",
                 [&](IDataObject* data) { return data->EnumDAdvise(out); });
}
