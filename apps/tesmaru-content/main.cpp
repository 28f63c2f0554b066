// tesmaru-content: the content pipeline's command-line tool (see docs/content.md).
#include <iostream>

#include "tools/cli/ContentTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tools::ContentTool(std::cout, std::cerr).Run(args);
}
