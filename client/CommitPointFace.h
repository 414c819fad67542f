// CommitPointFace: the face an operation holds on the database server while it changes the
// database, so that what it then reports done is stored. Made before the operation's first change,
// it connects to the server itself, never through the in-process handler, which connects to a new
// server after a crash and so would hide it; at the end TakeCommitPoint asks that same server for a
// commit point (ICuratorAdmin::TakeCommitPoint). Its S_OK means that every change the server took
// while the face was held is in the store's journal and flushed.
//
//   CommitPointFace held;                           // before the first change
//   ...                                             // the changes, through any face on the server
//   if (FAILED(held.TakeCommitPoint())) ...         // not stored: the operation is not done
#pragma once

#include "Common/COM/FaceQI.h"
#include "curator/interfaces/Curator.h"

class CommitPointFace {
 public:
  // Connects to the running server, starting it when none runs; a failure is reported and leaves
  // the face empty.
  CommitPointFace();

  // S_OK when the server is held; the failure to reach it otherwise.
  HRESULT Status() const { return status_; }

  // A commit point of the server held since the face was made: S_OK once it is written and
  // flushed. Otherwise (reported): RPC_E_DISCONNECTED or another gone status when that server has
  // died or stopped since (what it held may be lost with it), the store's failure, or Status()
  // for a face that holds no server.
  HRESULT TakeCommitPoint();

 private:
  FaceQI<ICuratorAdmin> admin_;
  HRESULT status_;
};
