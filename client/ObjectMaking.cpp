#include "client/ObjectMaking.h"

#include "Common/PathText.h"
#include "client/FileObjectFace.h"
#include "client/StockWeb.h"
#include "store/interfaces/CoreKinds.h"

MadeObject ObjectMaker::Make(const ObjectOrder& order) {
  if (order.text.empty()) return {};
  // A local file or page is known by its path, whatever it was made as.
  if (order.text.front() == '/') {
    if (!pathsBound_) {
      paths_.Attach(guid(ArkID_UNCToObjMap));
      pathsBound_ = true;
    }
    if (paths_.IsBound()) {
      const GUID known = paths_.FindFirst(PathText::UniversalPath(order.text).c_str());
      if (known != GUID_NULL) return {known, MadeHow::kFound};
    }
  }
  return order.kind == OrderKind::kFile ? MakeFile(order) : MakeWeb(order);
}

MadeObject ObjectMaker::MakeFile(const ObjectOrder& order) {
  FacePtr<FileObjectFace> face = FindOrMakeFileObjectFace(order.text);
  if (!face || face->id == GUID_NULL || face->GetPelItem().IsEmpty()) return {};
  face->SetName(order.name);
  return {face->id, MadeHow::kMade};
}

MadeObject ObjectMaker::MakeWeb(const ObjectOrder& order) {
  // A URL, or a local page by its full path; text that is neither names nothing.
  if (!PathText::IsUrl(order.text) && order.text.front() != '/') return {};
  const GUID known = webs_.Find(order.text);
  if (known != GUID_NULL) return {known, MadeHow::kFound};
  FacePtr<StockWeb> face = FindOrMakeStockWeb(order.text, order.text, 1, 1);
  if (!face || face->id == GUID_NULL || face->GetPelItem().IsEmpty()) return {};
  face->SetName(order.name);
  return {face->id, MadeHow::kMade};
}
