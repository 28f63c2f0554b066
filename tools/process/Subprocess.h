#pragma once
// Runs a program with an argument vector through posix_spawnp — never a shell, so no
// argument is ever interpreted — and collects what it writes to stdout and stderr.
#include <string>
#include <vector>

namespace tools {

class Subprocess {
 public:
  struct Result {
    bool started = false;  // false: the program could not be run at all
    int exitCode = -1;     // the exit status, or -1 when it was killed by a signal
    std::string output;    // stdout and stderr, interleaved as written
  };

  static Result Run(const std::vector<std::string>& argv);
};

}  // namespace tools
