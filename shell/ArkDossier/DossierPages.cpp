// ShellArkDossier's page of the file's property sheet: the binding page of its first profile.
#include "shell/ArkDossier/GeneralProps.h"
#include "shell/ArkDossier/ShellArkDossier.h"

HRESULT ShellArkDossier::AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) {
  try {
    return GeneralProps::AddTo(FirstProfile(), addPage, lParam);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ShellArkDossier::ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) { return S_OK; }
