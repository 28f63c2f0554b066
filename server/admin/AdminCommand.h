#pragma once
// `tesmaru-server admin`: the operator's commands on a server's store (players,
// withdrawals, approve, reject, grant, disable, enable), as readable tables or as JSON
// with --json. Safe to run beside a serving server: every command is one transaction.
#include <ostream>
#include <string>
#include <vector>

namespace server {

class AdminCommand {
 public:
  // Runs the command in `args` (everything after "admin"); returns the process exit code:
  // 0 done, 1 refused or failed, 2 bad usage.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace server
