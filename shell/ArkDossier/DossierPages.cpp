// ShellArkDossier's page of the file's property sheet.
#include "shell/ArkDossier/ShellArkDossier.h"

HRESULT ShellArkDossier::AddPages(LPFNADDPROPSHEETPAGE, LPARAM) { return E_NOTIMPL; }

HRESULT ShellArkDossier::ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) { return S_OK; }
