// What signals do to the files the command line writes (signals_posix.cpp,
// signals_win.cpp): a write beyond the file size limit fails with its cause
// instead of ending the process, and an interrupt, a termination or a
// hang-up removes every live temporary file before the process ends as the
// signal would. A signal the process was started ignoring stays ignored.
#pragma once

namespace kestrum {

void GuardWritesAgainstSignals();

}  // namespace kestrum
