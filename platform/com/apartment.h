// Apartments: a thread that initialises the runtime with COINIT_APARTMENTTHREADED is a
// single-threaded apartment whose message loop is the thread's Qt event loop; with
// COINIT_MULTITHREADED it joins the process's one multithreaded apartment.
//
// The first single-threaded apartment of a process makes the QCoreApplication when the program
// has none yet; a program with widgets makes its QApplication on the main thread before it
// initialises the runtime.
#pragma once

#include "platform/base/types.h"

enum class ApartmentKind { None, SingleThreaded, MultiThreaded };

// The apartment of the calling thread (None before CoInitialize and after the last
// CoUninitialize).
ApartmentKind CurrentApartmentKind();

// The number of threads in the multithreaded apartment.
LONG MultiThreadedApartmentThreads();
