// Thrown by StateStream when a stream call fails or moves fewer bytes than asked. It carries
// nothing; handlers catch it with their catch-all.
#pragma once

class StateStreamError {};
