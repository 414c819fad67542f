// A client of the database server for the tests of the "database in use" notice: opens its
// session the way every client does (CuratorSessionFace, named by the first argument), says
// "open" on standard output, and keeps the session until its standard input ends.
#include <iostream>
#include <string>

#include "Common/ClientExceptions.h"
#include "client/CuratorSessionFace.h"
#include "platform/com/com.h"

int main(int argc, char** argv) {
  if (argc < 2 || FAILED(CoInitialize(nullptr))) return 2;
  int result = 0;
  {
    CuratorSessionFace session;
    try {
      session.Start(argv[1]);
      std::cout << (session.session.IsEmpty() ? "no session" : "open") << std::endl;
      std::string line;
      while (std::getline(std::cin, line)) {
      }
    } catch (const CuratorFaceException&) {
      std::cout << "failed" << std::endl;
      result = 1;
    }
  }
  CoUninitialize();
  return result;
}
