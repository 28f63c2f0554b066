#pragma once
// The process's own figures as Prometheus names them (process_cpu_seconds_total, ...), read
// from /proc/self. Figures the system does not give are left out.
#include <string>

namespace server {

struct ProcessFigures {
  double cpuSeconds = -1;
  double residentBytes = -1;
  double virtualBytes = -1;
  double startTimeSeconds = -1;  // since the Unix epoch
  double openFds = -1;
  double maxFds = -1;
  double threads = -1;

  static ProcessFigures Read();
  // The exposition lines (HELP, TYPE and value) of the figures that were read.
  std::string Render() const;
};

}  // namespace server
