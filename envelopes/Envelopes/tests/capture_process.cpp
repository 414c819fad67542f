// A client process for the capture tests with the server program: waits for a line on standard
// input, then captures the page given on the command line as a new web clipping (the source URL
// second) and prints the clipping's index URI ("failed" when the capture failed).
#include <iostream>
#include <string>

#include "client/StockWeb.h"
#include "platform/com/com.h"

int main(int argc, char** argv) {
  if (argc < 3 || CoInitialize(nullptr) != S_OK) return 2;
  std::string go;
  std::getline(std::cin, go);
  std::string answer = "failed";
  {
    StockWeb web;
    if (web.CapturePage(argv[1], "", argv[2])) answer = web.GetIndexURI();
  }
  std::cout << answer << std::endl;
  CoUninitialize();
  return 0;
}
