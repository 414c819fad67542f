// Peers that stop answering. One process-wide timer thread watches every connection: one that has
// received nothing for a quarter of the silence bound is sent a Ping (the peer's reader thread
// answers with a Pong, whatever its apartments are doing); one that has received nothing for the
// whole bound is closed as if its peer had died (Connection::DropSilentPeer).
#pragma once

#include <memory>

#include "platform/base/types.h"

namespace tamsel::remote {

class Connection;

// The silence bound (ms) unless TAMSEL_PEER_SILENCE_MS says otherwise.
constexpr DWORD kPeerSilenceMs = 30000;

// The silence bound in effect: TAMSEL_PEER_SILENCE_MS when it holds a positive number of
// milliseconds, else kPeerSilenceMs. The variable is read once, on first use.
DWORD PeerSilenceMs();

// Watches c until it closes (starting the timer thread on first use).
void WatchConnection(const std::shared_ptr<Connection>& c);

}  // namespace tamsel::remote
