// What the summary pages show, read from the database before a page is written: the page writers
// work from these records alone, so that reading (calls to the server) and writing (the element
// tree and its text) stay apart. SummarySource fills them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/ObjectSummary.h"
#include "platform/base/guid.h"

// A category as a link: its id and name.
struct CategoryRef {
  GUID id = GUID_NULL;
  std::string name;
};

// A subcategory row: the category and its description.
struct SubcategoryFacts {
  CategoryRef category;
  std::string description;
};

// One stored object as its row, its favorites entry or its XML element shows it: its summary
// (kind, names, envelope values, description), and the categories that hold it, in the order of
// its parent list: only those of the cache, and not the category whose page shows it. The
// categories and the description are read when asked for.
struct ItemFacts : ObjectSummary {
  std::vector<CategoryRef> categories;
};

// The file an object page shows: its times (seconds since 1970) and size, when it exists.
struct FileFacts {
  int64_t created = 0;
  int64_t modified = 0;
  uint64_t size = 0;
};

// The favorites of the navigation column: the subcategories and the objects of "Favorites".
struct FavoritesFacts {
  std::vector<CategoryRef> categories;  // in enumeration order
  std::vector<ItemFacts> clippings;     // every object id but GUID_NULL, in list order
};

// Everything a category page shows.
struct CategoryPageFacts {
  CategoryRef category;
  std::string description;
  std::string quickHelpPath;  // the installed quick help's file; empty when none is shown
  std::vector<CategoryRef> parents;
  FavoritesFacts favorites;
  std::vector<SubcategoryFacts> subcategories;  // in enumeration order
  std::vector<ItemFacts> items;                 // in list order
};

// Everything an object page shows.
struct ObjectPageFacts {
  ItemFacts item;  // kind, name, path (or index URI), its categories, description
  FavoritesFacts favorites;
  std::optional<FileFacts> file;  // empty when the file cannot be read
};
