// Field-less framework exceptions: handlers choose what to say by the class alone. They carry
// the framework's default texts (none).
#pragma once

#include "platform/base/exception.h"

// Opening a session with the server failed.
class CuratorFaceException : public CException {};
class NoStoreStewardError : public CuratorFaceException {};         // no administration component
class DBCreateFailedError : public CuratorFaceException {};         // creating the database failed
class DBCreateCancelledException : public CuratorFaceException {};  // the user cancelled creation
class NoCuratorError : public CuratorFaceException {};              // no server object

// An object face used before it was bound to an object.
class NotAttachedException : public CException {};

// Stops an import under way.
class StopImportingException : public CException {};

// Path handling.
class PathException : public CException {};
class PathError : public PathException {};
class NoRelativePathError : public PathError {};    // no relative path leads from one to the other
class PathManipulationError : public PathError {};  // a path that cannot be built or resolved
