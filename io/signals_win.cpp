// Windows has no file size signal, and a console's Ctrl+C arrives on a thread
// of its own while the file is still open without sharing, so it could not be
// removed there: nothing to set up.
#include "io/signals.h"

namespace kestrum {

void GuardWritesAgainstSignals() {}

}  // namespace kestrum
