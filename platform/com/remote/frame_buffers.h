// Buffers for the frames of a thread's calls, kept from one frame to the next: a call's request and
// its reply, and a served call's request and reply, are small and come one after another, so a
// thread keeps a few of them and hands them out again rather than allocating anew.
#pragma once

#include "platform/com/remote/frame_memory.h"

namespace tamsel::remote {

// An empty buffer; with room from an earlier frame when the calling thread kept one.
FrameBuffer TakeFrameBuffer();
// Keeps the buffer for the calling thread's next frames when it is small and the thread keeps
// few; otherwise it is left to its owner, which frees it.
void KeepFrameBuffer(FrameBuffer&& buffer);

}  // namespace tamsel::remote
