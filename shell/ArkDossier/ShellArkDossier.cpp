/*
 * Presents category files to the shell: verbs, info tip, and loading and saving. Initialize or
 * Load turns file names into the profiles in profiles_, and the other methods here work on the
 * first of them, so each must cope with there being none. Where building strings or profiles may
 * throw, the exception is caught and becomes E_UNEXPECTED, since it must not cross a COM call.
 */
#include "shell/ArkDossier/ShellArkDossier.h"

#include <cstring>

#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"
#include "platform/ui/dialog.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/resources.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/shared/ShellSelection.h"

namespace {

// A wide copy of the text from the task allocator; NULL when there is no memory.
LPWSTR TaskWideString(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  // One unit more for the closing zero: "ab" takes 3 units, 6 bytes. The receiver frees the block
  // with CoTaskMemFree.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, wide.data(), wide.size() * sizeof(WCHAR));
  copy[wide.size()] = 0;
  return copy;
}

}  // namespace

ShellArkDossier::ShellArkDossier(IUnknown* outer)
    : Aggregatable(outer), ownSource_(new DataExport::DataSource) {}

IUnknown* ShellArkDossier::NewInstance(IUnknown* outer) {
  // An outer object has to hold the inner one by its own IUnknown; the delegating one would only
  // count references on the outer object.
  return (new ShellArkDossier(outer))->NonDelegatingUnknown();
}

void* ShellArkDossier::FindInterface(REFIID iid) {
  // The newer interface extends both older ones, so one pointer answers for all.
  if (iid == IID_OF(IShellVerb) || iid == IID_OF(IShellVerb2))
    return static_cast<IShellVerb3*>(this);
  return Aggregatable::FindInterface(iid);
}

HRESULT ShellArkDossier::Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY) {
  try {
    if (folder) {
      std::string path;
      if (SHGetPathFromIDList(folder, &path)) folder_ = path;
    }
    std::vector<std::string> files;
    if (!ShellSelection::Files(data, &files)) return E_FAIL;
    // Other files in the selection are passed over. A selection without a category file still
    // gives S_OK and leaves no profile.
    for (const std::string& file : files)
      if (ShellSelection::IsCategoryFile(file)) profiles_.emplace_back(new ArkProfile(file));
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught discovering selected files.");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::GetClassID(CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = CLSID_ShellArkDossier;
  return S_OK;
}

HRESULT ShellArkDossier::IsDirty() {
  const ArkProfile* first = FirstProfile();
  return first && first->dirty ? S_OK : S_FALSE;
}

HRESULT ShellArkDossier::Load(LPCOLESTR fileName, DWORD) {
  try {
    // The name is converted before the list is cleared, so a failed conversion keeps the earlier
    // profiles.
    const std::string path = fileName ? Utf16ToUtf8(fileName) : std::string();
    profiles_.clear();
    profiles_.emplace_back(new ArkProfile(path));
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught loading an ArkDossier.");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::Save(LPCOLESTR fileName, BOOL) {
  // Once a save has begun, another is refused until SaveCompleted is called.
  if (saving_) return E_FAIL;
  ArkProfile* first = FirstProfile();
  if (!first) return E_FAIL;
  saving_ = true;
  try {
    // A null name means the profile's own path.
    const std::string path = fileName ? Utf16ToUtf8(fileName) : first->path;
    return !path.empty() && first->SaveTo(path) ? S_OK : E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught saving an ArkDossier.");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::SaveCompleted(LPCOLESTR) {
  saving_ = false;
  return S_OK;
}

HRESULT ShellArkDossier::GetCurFile(LPOLESTR* fileName) {
  if (!fileName) return E_INVALIDARG;
  *fileName = nullptr;
  const ArkProfile* first = FirstProfile();
  if (!first) return E_FAIL;
  try {
    *fileName = TaskWideString(first->path);
    return *fileName ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Two found categories give the bound text followed by "\n    Alpha (primary)\n    Beta".
HRESULT ShellArkDossier::GetInfoTip(DWORD, LPWSTR* tip) {
  if (!tip) return E_INVALIDARG;
  *tip = nullptr;
  try {
    std::string lines;
    if (ArkProfile* first = FirstProfile(); first && !first->bindings.IsEmpty()) {
      CuratorFace server;
      LONG length = 0;
      first->bindings.p->GetLength(&length);
      for (LONG i = 0; i < length; ++i) {
        GUID id = GUID_NULL;
        // Ids that cannot be read, and below them categories that cannot be found, get no line.
        // The mark goes by index, so if the first is skipped no line is marked as primary.
        if (FAILED(first->bindings.p->GetAt(i, &id)) || id == GUID_NULL) continue;
        FaceQI<ICategory> category = server.GetCategoryIDed(id);
        if (!category.p) continue;
        char* name = nullptr;
        const bool named = SUCCEEDED(category->GetName(&name)) && name;
        lines += "\n    " + std::string(named ? name : "");
        // Freed only after the name has been copied into the line.
        CoTaskMemFree(name);
        if (i == 0) lines += " (primary)";
      }
    }
    // A file whose categories all drop out above gets the unbound text too.
    const std::string text = lines.empty() ? LoadStringText(ThisModule(), IDS_TIP_UNBOUND)
                                            : LoadStringText(ThisModule(), IDS_TIP_BOUND) + lines;
    *tip = TaskWideString(text);
    return *tip ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in ShellArkDossier::GetInfoTip.");
  }
  return E_UNEXPECTED;
}

HRESULT ShellArkDossier::GetInfoFlags(DWORD* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 0;
  return S_OK;
}

bool ShellArkDossier::FirstIsBound() const {
  const ArkProfile* first = FirstProfile();
  // The list must exist before it is asked. Only a clear S_FALSE counts as bound, so an error code
  // means unbound.
  return first && !first->bindings.IsEmpty() && first->bindings.p->IsEmpty() == S_FALSE;
}

void ShellArkDossier::ActivateArk(bool inWebBrowser) {
  ArkProfile* first = FirstProfile();
  if (!first) {
    REPORT_FAILURE("ShellArkDossier::ActivateArk: no primary category to activate.");
    return;
  }
  first->LaunchPrimaryCategory(false, !inWebBrowser);
}

// The notice is shown only if its template is found; the answer is false either way.
bool ShellArkDossier::CheckBound() {
  if (FirstIsBound()) return true;
  const DialogTemplate* tmpl = FindDialogTemplate(ThisModule(), IDD_NO_BINDINGS);
  if (tmpl) {
    Dialog notice(tmpl);
    notice.DoModal(nullptr);
  }
  return false;
}
