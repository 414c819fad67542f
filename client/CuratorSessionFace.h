// CuratorSessionFace: a client's session with the database server. Start makes sure the user has
// a database (asking the administration component to create one when not), opens a session on
// the server's session set, names it after the client, and keeps the session and the server
// object until the face is destroyed (which releases the server object, then the session).
//
//   CuratorSessionFace session;
//   try {
//     session.Start("Tamsel Browser");
//   } catch (const DBCreateCancelledException&) {
//     ...  // the user declined to create a database
//   } catch (const NoDatabaseInFolderError& e) {
//     ...  // the record names a folder of the user's: tell e.Text()
//   } catch (const CuratorFaceException&) {
//     ...  // no database or no server
//   }
#pragma once

#include "Common/COM/FaceQI.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/Sessions.h"

class CuratorSessionFace {
 public:
  // Runs CreateDatabase when the database record or the folder it names is missing, then opens
  // and names the session and creates the server object. Throws what CreateDatabase throws,
  // NoDatabaseInFolderError (reported) when the recorded folder holds no database
  // (PrimaryDBFolderWithoutDatabase; nothing is started on it), and NoCuratorError when the
  // session set cannot be created (reported by FaceQI::Create). A failed OpenSession or SetName
  // is reported and Start goes on; a server object that cannot be created (reported) leaves
  // `curator` empty.
  void Start(const char* name) { StartSession(0, name); }
  // Start, with the value the session set keeps for the session (Start passes 0).
  void StartSession(LONG flags, const char* name);
  // Opens a session named `name` on the server's session set (the server started as needed)
  // into *session, letting go of the one it held. False when the session set cannot be created
  // (reported by FaceQI::Create); a failed OpenSession or SetName is reported and leaves what it
  // could. Never creates a database.
  static bool OpenNamedSession(LONG flags, const char* name, FaceQI<ISession>* session);

  // Creates the database through the administration component's wizard, then lets its library
  // be unloaded. Throws NoStoreStewardError when the component cannot be created (reported by
  // FaceQI::Create), DBCreateFailedError when the wizard fails, DBCreateCancelledException when
  // the user cancels it.
  static void CreateDatabase();

  FaceQI<ISession> session;  // empty until a session is open
  FaceQI<ICurator> curator;  // empty when the server object could not be created
};
