// Creating an empty file, such as the flag a database folder holds while population runs.
#pragma once

#include <string>

// Creates the file, or truncates it to zero length, and closes it at once; a link of that name is
// not followed. FileCreationError with the system's code when it cannot be made.
void CreateEmptyFile(const std::string& path);
