// CuratorFace: the client's face on the server object. Failures are reported and give empty
// faces; nothing is thrown.
#pragma once

#include "Common/COM/FaceQI.h"
#include "Common/COM/guid.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"

class CuratorFace {
 public:
  // Creates the server object (class Curator, CLSCTX_ALL); empty when it cannot be created
  // (reported by FaceQI::Create).
  CuratorFace() { curator.Create(CLSID_Curator, CLSCTX_ALL); }

  // The category with that id, one reference held by the face; a failure is reported and gives
  // an empty face.
  FaceQI<ICategory> GetCategoryIDed(const guid& id) {
    FaceQI<ICategory> category;
    if (!curator.p) return category;
    HRESULT hr = curator->GetCategoryIDed(id, &category.p);
    if (FAILED(hr)) {
      category.p = nullptr;
      REPORT_HRESULT(hr);
    }
    return category;
  }

  // The root category, one reference held by the face; a failure is reported and gives an empty
  // face.
  FaceQI<ICategory> GetRootCategory() {
    FaceQI<ICategory> root;
    if (!curator.p) return root;
    HRESULT hr = curator->GetRootCategory(&root.p);
    if (FAILED(hr)) {
      root.p = nullptr;
      REPORT_HRESULT(hr);
    }
    return root;
  }

  FaceQI<ICurator> curator;
};
