// The tag factory: the class of a start tag by its lower-cased name (see LinkTags.h), a plain
// HTMLTag for any other name.
#pragma once

#include <string_view>

#include "envelopes/html/HTMLTag.h"

Ptr<HTMLTag> CreateStartTag(std::string_view name, const PageOwner& owner);
