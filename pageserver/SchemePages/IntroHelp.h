// The intro help of a category: a stock description web (the web its PropID_DescriptionWeb
// names) shown on the category's page. Whether it counts as installed is kept in the string-to-GUID
// map of the type category "URIs": the name "false" (any case) mapped to the web marks it removed.
// The commands "ClearIntroHelp" and "ChangeIntroHelp" of a tamsel: URL change it.
#pragma once

#include "client/StockDescriptionWeb.h"
#include "client/UrlArguments.h"

// Marks the web of the face (its entry loaded first when none is) as removed. Nothing for an
// owner without a web.
void UninstallIntroHelp(StockDescriptionWeb& web);
// Removes every removal mark of the web: it counts as installed again.
void ReinstallIntroHelp(StockDescriptionWeb& web);
// Whether the web counts as installed: an owner without a web has none; a web whose newest name
// in the map is "false" (any case) is removed; any other name, or none, is installed.
bool IsIntroHelpInstalled(StockDescriptionWeb& web);

// Runs the intro-help keys of a request's query on the object its "id" names (nothing without a
// parsable id): "ClearIntroHelp" (any value) removes its intro help; "ChangeIntroHelp" with a
// braced GUID gives its web the source and root lookup of the web of the object that GUID names,
// and makes it count as installed again. Both may stand in one query; the removal runs first.
void RunIntroHelpCommand(UrlArguments& pairs);
