/*
 * Runs rsvg-convert on an SVG, reads the PNG it makes back into memory and deletes that PNG again,
 * whether or not the conversion or the reading worked.
 */
#include "tools/atlas/SvgRasterizer.h"

#include <filesystem>

#include <unistd.h>

#include "tools/process/Subprocess.h"

namespace tools::atlas {

std::variant<engine::PngCodec::Image, std::string> SvgRasterizer::Rasterize(const std::string& svgPath, int width,
                                                                             int height, const std::string& scratchDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(scratchDir, ec);
  // The process id keeps two tools that share a scratch folder apart: coin.svg under process 42
  // becomes coin.42.png.
  const std::string png =
      (fs::path(scratchDir) / (fs::path(svgPath).stem().string() + "." + std::to_string(::getpid()) + ".png")).string();
  std::vector<std::string> argv{"rsvg-convert", "--format", "png", "--output", png};
  if (width > 0) argv.insert(argv.end(), {"--width", std::to_string(width)});
  if (height > 0) argv.insert(argv.end(), {"--height", std::to_string(height)});
  // With one side given, the other has to follow the aspect ratio; with both given, the size is
  // taken as asked.
  if (width > 0 && height <= 0) argv.push_back("--keep-aspect-ratio");
  if (height > 0 && width <= 0) argv.push_back("--keep-aspect-ratio");
  argv.push_back(svgPath);
  const auto run = Subprocess::Run(argv);
  if (!run.started) {
    return std::string("cannot run rsvg-convert (install librsvg2-bin)");
  }
  if (run.exitCode != 0) {
    fs::remove(png, ec);
    return "rsvg-convert failed on " + svgPath + ": " + run.output;
  }
  engine::PngCodec::Image image;
  std::string error;
  const bool read = engine::PngCodec::ReadFile(png, image, &error);
  fs::remove(png, ec);
  if (!read) return "cannot read the image rsvg-convert made from " + svgPath + ": " + error;
  return image;
}

}  // namespace tools::atlas
