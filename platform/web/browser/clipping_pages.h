// The pages of the user's clippings folder (the web-clippings folder recorded in the registry:
// HKEY_CURRENT_USER\Software\Orvale\Curator\ObjectStores\Web clippings, "Path"): stored web
// pages, which the control shows with page script off and with their own files (style sheets,
// images, frames) loaded, while no request of theirs goes anywhere but the clippings folder: no
// other file and nothing of the network. The control's own document access runs in its own
// script world and keeps working.
#pragma once

class QUrl;

// Whether the URL is a file URL of this computer (local_pages.h: whatever host names it, the path
// decoded) of a file inside the clippings folder: as written or with "." and ".." taken away, in
// any case of its letters, or with its links resolved. Any of these makes it one.
bool IsClippingPage(const QUrl& url);

// Whether a page of the clippings folder may load the URL as part of itself (an image, a style
// sheet, a frame): a file of the clippings folder (links resolved), or data the page holds itself
// (data:).
bool ClippingPageMayLoad(const QUrl& url);
