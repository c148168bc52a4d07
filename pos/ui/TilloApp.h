#pragma once

namespace velmora::pos {

// Tillo from start to end: settings, one copy per machine, connections, log-in, the register.
// Returns the process exit code.
int runTillo(int argc, char** argv);

} // namespace velmora::pos
