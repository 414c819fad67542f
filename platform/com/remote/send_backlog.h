// The thread that sends on what connections' sockets did not take at once (Connection::Send
// keeps it in the connection's backlog): it waits until a socket takes more and hands it the next
// bytes, so that no thread of the process ever waits for a peer that does not read. Started on
// first use; a connection that sends everything at once never reaches it.
#pragma once

#include <memory>

namespace tamsel::remote {

class Connection;

// Sends c's backlog on as its socket takes it (Connection::SendBacklog), until it is empty or the
// connection closes. False when the thread cannot be started.
bool SendBacklogWhenWritable(const std::shared_ptr<Connection>& c);

}  // namespace tamsel::remote
