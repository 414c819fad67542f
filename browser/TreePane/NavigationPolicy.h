// Which URLs the browser's view is navigated to: tamsel:, http, https and ftp URLs, and file URLs
// of documents on this machine (neither programs nor desktop entries). Addresses from stored
// links, the Go-to-URL box and other components pass here; javascript:, data: and every other
// scheme are refused.
#pragma once

#include <string_view>

bool IsNavigableUrl(std::string_view url);
