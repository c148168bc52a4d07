#pragma once

namespace velmora::backoffice {

// Orvane from its command line to the end of its event loop; returns the exit status.
int runOrvane(int argc, char** argv);

} // namespace velmora::backoffice
