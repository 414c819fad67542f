// The program around a launcher's work: a program without a main window that does its work in
// the module's initialisation (lifetime reports, processor faults reported) with the component
// runtime started, and ends. A launcher tells its starter nothing: it always ends with 0, and
// without a display it says so on standard error and does nothing.
#pragma once

// `name` is the program's name for that message.
int RunLauncherProgram(const char* name, void (*work)());
