// The launcher's bundled-server runner, built into the client tests so that they start the
// real server exactly as the launcher does.
#include "apps/tesmaru/BundledServer.cpp"  // NOLINT(bugprone-suspicious-include)
