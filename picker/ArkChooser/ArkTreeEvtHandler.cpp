/*
 * Forwards server events to the picker tree, reducing category pointers to their ids on the way.
 * The handlers share one pattern: check tree_, which Disconnect clears, call the tree's method of
 * the same name, stop an exception it throws, and answer S_OK. The server therefore doesn't learn
 * from the result whether the tree handled the event.
 */
#include "picker/ArkChooser/ArkTreeEvtHandler.h"

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "picker/ArkChooser/ArkTreeCore.h"

namespace {

// A null category yields GUID_NULL, which is then passed on to the tree as the id.
GUID IdOf(ICategory* category) {
  GUID id = GUID_NULL;
  if (category) category->GetID(&id);
  return id;
}

// Called from catch blocks to build a report, so it swallows its own exceptions; one escaping here
// would leave the event method. On failure the report simply lacks the name.
std::string NameOf(ICategory* category) {
  CoTaskString name;
  try {
    if (category && SUCCEEDED(category->GetName(&name.taskMem))) name.AdoptTaskMem();
  } catch (...) {
  }
  return name.text;
}

}  // namespace

// The reference taken here belongs to the caller, who has to release it.
ArkTreeEvtHandler* ArkTreeEvtHandler::Make(ArkTreeCore* tree) {
  auto* sink = new ArkTreeEvtHandler(tree);
  sink->AddRef();
  return sink;
}

HRESULT ArkTreeEvtHandler::OnNameChange(ICategory* category, const char*, const char* newName) {
  try {
    if (tree_) tree_->OnNameChange(IdOf(category), newName ? newName : "");
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught ArkTreeEvtHandler::(OnNameChange).");
  }
  return S_OK;
}

HRESULT ArkTreeEvtHandler::OnCategoryAdd(ICategory* parent, GUID childID) {
  try {
    if (tree_) tree_->OnCategoryAdd(IdOf(parent), childID);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught ArkTreeEvtHandler::(OnCategoryAdd).");
  }
  return S_OK;
}

HRESULT ArkTreeEvtHandler::OnCategoryForget(ICategory* parent, GUID childID) {
  try {
    if (tree_) tree_->OnCategoryForget(IdOf(parent), childID);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught ArkTreeEvtHandler::(OnCategoryForget).");
  }
  return S_OK;
}

HRESULT ArkTreeEvtHandler::OnObjectAdd(ICategory* category, GUID objectID) {
  const GUID id = IdOf(category);
  try {
    if (tree_) tree_->OnObjectAdd(id, objectID);
  } catch (...) {
    REPORT_FAILURE("ConnPt:ObjectAdd failed: ark:%s obj:%s", NameOf(category).c_str(),
                   GuidToString(objectID).c_str());
  }
  return S_OK;
}

HRESULT ArkTreeEvtHandler::OnObjectDel(ICategory* category, GUID objectID) {
  const GUID id = IdOf(category);
  try {
    if (tree_) tree_->OnObjectDel(id, objectID);
  } catch (...) {
    REPORT_FAILURE("ConnPt:ObjectDel failed: ark:%s obj:%s", NameOf(category).c_str(),
                   GuidToString(objectID).c_str());
  }
  return S_OK;
}

// Unlike the other handlers, this one drops an exception without a report.
HRESULT ArkTreeEvtHandler::OnPropChange(GUID objectID, GUID propertyID) {
  try {
    if (tree_) tree_->OnPropChange(objectID, propertyID);
  } catch (...) {
  }
  return S_OK;
}
