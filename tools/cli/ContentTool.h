#pragma once
// The commands of tesmaru-content, callable in-process so that tests run them exactly as
// the build does. Each returns the process exit code: 0 done, 1 failed, 2 bad usage.
#include <ostream>
#include <string>
#include <vector>

namespace tools {

class ContentTool {
 public:
  ContentTool(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

  int Run(const std::vector<std::string>& args);

 private:
  int Usage();
  int Puzzles(const std::vector<std::string>& args);
  int ValidatePhrases(const std::vector<std::string>& args);
  int Scramble(const std::vector<std::string>& args);
  int Sound(const std::vector<std::string>& args);
  int BuildContent(const std::vector<std::string>& args);
  int DecodeTable(const std::vector<std::string>& args);

  std::ostream& m_out;
  std::ostream& m_err;
};

}  // namespace tools
