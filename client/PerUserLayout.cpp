/*
 * Finds or makes the user's layout object and opens a stream on one of its properties.
 * LayoutAccessor keeps the property set and the stream, so the walk from profile to object happens
 * once after it succeeds.
 */
#include "client/PerUserLayout.h"

#include "client/CategoryFace.h"
#include "client/StockIds.h"

PelItemFace PerUserLayout::GetLayoutObject() {
  Interface<ICategory> parent = profile.GetProfileArk();
  if (parent.IsEmpty()) return {};
  CategoryFace layouts(guid(ArkID_UserLayouts), parent.p);
  if (layouts.category.IsEmpty()) return {};
  return PelItemFace(guid(layoutId), layouts.category.p);
}

IStream* LayoutAccessor::Open(bool create) {
  // A stream already open is returned where it stands, without a new seek to the start.
  if (!stream.IsEmpty()) return stream.p;
  if (set.IsEmpty()) {
    PelItemFace object = owner.GetLayoutObject();
    FaceQI<IPropertySet> properties = object.GetPropertySet();
    set.p = properties.p;
    // The local face releases its own reference when this block ends, so the kept pointer needs
    // one.
    if (set.p) set.p->AddRef();
  }
  if (set.IsEmpty()) return nullptr;
  FaceQI<IProperty> property =
      create ? set.OpenOrCreateProp(guid(propID)) : set.OpenProperty(guid(propID));
  if (!property.IsEmpty() && stream.Attach(property.p))
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  return stream.p;
}

IStream* LayoutAccessor::GetReadStream() { return Open(false); }

IStream* LayoutAccessor::GetWriteStream() { return Open(true); }
