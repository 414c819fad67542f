// curator-ctl: opens a session named "curator-ctl" with the database server (started by activation
// when none runs), prints the category tree from the root, releases everything and ends. The
// server ends by itself once its last client has gone. Ends with 0 when the whole tree was
// printed; 1 when there is no database (none recorded, or the recorded folder holds something
// else: nothing is started on it) or no server, or when a listing failed (the listing says where)
// or the tree was too large to list.
#include <cstdio>
#include <iostream>
#include <string>

#include "Common/COM/Face.h"
#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Tools/curator-ctl/CategoryTree.h"
#include "client/CuratorSessionFace.h"
#include "platform/com/com.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "curator-ctl: %s\n", message.c_str());
  return 1;
}

int PrintTree() {
  // Session opening would ask the administration component to create the database; a missing
  // one is only reported here.
  if (!PrimaryDBRegExists() || !PrimaryDBExists())
    return Fail(
        "there is no category database (its record is missing or names a folder that does not "
        "exist); run tamsel-setup to create one");
  CuratorSessionFace session;
  try {
    session.Start("curator-ctl");
  } catch (const NoDatabaseInFolderError& e) {
    // Refused before anything was started on the folder.
    return Fail(e.Text());
  } catch (const CuratorFaceException&) {
    return Fail("cannot reach the category database server");
  }
  if (session.curator.IsEmpty())
    return Fail("the category database server cannot open the database");
  Face<ICategory> root;
  if (FAILED(session.curator->GetRootCategory(&root.p)) || root.IsEmpty()) {
    root.p = nullptr;
    return Fail("cannot read the root category");
  }
  const bool whole = PrintCategoryTree(root, std::cout);
  std::cout.flush();
  return whole ? 0 : Fail("the category tree could not be listed whole");
}

}  // namespace

int main() {
  if (FAILED(CoInitialize(nullptr))) return Fail("cannot start the component runtime");
  int result = 1;
  try {
    result = PrintTree();
  } catch (const CException&) {
    result = Fail("cannot read the category database record");
  }
  CoUninitialize();
  return result;
}
