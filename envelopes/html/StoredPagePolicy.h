// The content-security policy that every stored page carries in a meta element that the capture
// writes itself: no script, no object, no frame, no base, no form action and no connection; the
// page's own images, styles and fonts (its local copies beside it, and the web addresses of
// sources that were not copied) still load. A browser that opens the file honours it too.
//
// The meta element stands where nothing of the page can come before it: right after the page's
// document type declaration when only blanks, comments and "<?" constructs precede that
// (a browser's tree begins only there, so the meta is the first child of the head), else at the
// very start of the page (after a byte-order mark). A policy can only be made stricter by
// another: the page's own policies cannot undo it.
#pragma once

#include <string>
#include <string_view>

class HTMLPage;

// The policy.
extern const std::string_view kStoredPagePolicy;

// The meta element that carries the policy.
std::string StoredPagePolicyMeta();

// Appends the page's text to `out` with the policy's meta element in its place (see above).
void AppendWithPolicy(const HTMLPage& page, std::string& out);
