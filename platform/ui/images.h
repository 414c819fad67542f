// Bitmaps, icons and image lists behind handles, as components use them: loaded from resources
// (resources.h), handed to menus, toolbars and windows, and freed by whoever holds them.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window_types.h"

class QIcon;
class QImage;
class QPixmap;

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// The kinds of pictures (LoadImage, STM_SETIMAGE).
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;

// A new bitmap handle holding a copy of the image; NULL for a null image.
HBITMAP BitmapFromImage(const QImage& image);
// The image of a bitmap; a null image for an unknown handle.
QImage ImageOf(HBITMAP bitmap);
// The size of a bitmap in pixels; FALSE for an unknown handle.
BOOL GetBitmapSize(HBITMAP bitmap, SIZE* size);
// Frees a bitmap. FALSE for an unknown handle.
BOOL DeleteObject(HBITMAP bitmap);

// The image with every pixel of exactly `mask` made transparent.
QImage WithMaskColour(const QImage& image, COLORREF mask);

// A new icon handle; NULL for a null icon.
HICON IconFromIcon(const QIcon& icon);
// The icon of a handle; a null icon for an unknown handle.
QIcon IconOf(HICON icon);
BOOL DestroyIcon(HICON icon);
// `icon` with the pixmaps of `added` joined to it (a window keeps its small and big icon so).
QIcon AddIconSize(const QIcon& icon, HICON added);

// Image lists: images of one size, kept in order.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// A new, empty list of cx by cy images. `initial` and `grow` are accepted for the callers' sake;
// the list grows as needed. NULL for a size below 1.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Appends the images of a strip (the bitmap cut into pieces of the list's width, left to
// right), with every pixel of the mask colour transparent. The index of the first image added;
// -1 for unknown handles or a bitmap lower than the list's images.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP strip, COLORREF mask);
// The icon drawn at the list's size, in place of image `index`, or appended for -1. The index of
// the image; -1 for unknown handles or an index outside the list.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// One image of the list; a null pixmap when there is none.
QPixmap ImageListPixmap(HIMAGELIST list, int index);
