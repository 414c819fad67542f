// A client process for the tests with the server program. Waits for a line on standard input,
// then finds or makes one thing and prints its GUID (GUID_NULL when it could not be had):
//   profile       the user's profile category
//   file <path>   the object of a file path
//   web <url>     the web object of a URL
#include <iostream>
#include <string>

#include "client/FileObjectFace.h"
#include "client/StockWeb.h"
#include "client/UserProfileArk.h"
#include "platform/com/com.h"

int main(int argc, char** argv) {
  if (argc < 2 || CoInitialize(nullptr) != S_OK) return 2;
  const std::string what = argv[1];
  const std::string argument = argc > 2 ? argv[2] : "";
  std::string go;
  std::getline(std::cin, go);
  GUID found = GUID_NULL;
  if (what == "profile") {
    UserProfileArk profile;
    profile.EnsureProfile();
    found = profile.profileId;
  } else if (what == "file") {
    found = MakeFileObjectFace(argument)->id;
  } else if (what == "web") {
    found = MakeStockWeb(argument, 1, 1)->id;
  }
  std::cout << GuidToString(found) << std::endl;
  CoUninitialize();
  return 0;
}
