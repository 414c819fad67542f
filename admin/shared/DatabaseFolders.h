// Where the database and the web clippings go. The user picks a parent folder for each: the
// database folder is the parent plus "Category database" (with "Orvale" between them when the
// parent is exactly the application-data folder), the clippings folder the parent plus
// "ArkClippings". By default the database's parent is the application-data folder, and the
// clippings' parent is the folder that holds the recorded clippings folder, else the documents
// folder.
#pragma once

#include <string>

#include "Common/files/DOSPathString.h"

inline constexpr char kDatabaseFolderName[] = "Category database";
inline constexpr char kMakerFolderName[] = "Orvale";
inline constexpr char kClippingsFolderName[] = "ArkClippings";
inline constexpr char kDatabaseName[] = "Primary";
inline constexpr char kDatabaseDescription[] = "The category database of the current user.";

// The user's application-data folder (the per-user data folder) and documents folder.
std::string ApplicationDataFolder();
std::string DocumentsFolder();

DOSPathString DatabaseFolderIn(const std::string& parent);
DOSPathString ClippingsFolderIn(const std::string& parent);
std::string DefaultDatabaseParent();
std::string DefaultClippingsParent();
