#pragma once
// Packs a content source folder into the packaged content folder the game reads: one
// bundle per content folder (docs/bundle-format.md) plus the root bundle "streamingassets"
// holding the manifest of every bundle's dependencies.
//
// What each source file becomes (see docs/content.md):
//   <dir>/Config/<name>.json        config table, scrambled   -> text asset <name>
//                                   (a table named "phrase" must pass PhraseValidator)
//   <path>.sound.json               sound recipe, rendered    -> audio asset (16-bit WAV)
//   Common/Atlas/<tag>/*.svg|*.png  sprites of atlas <tag>    -> atlas asset Common/Atlas/<tag>
//   Common/Atlas/<tag>/atlas.json   pivots, borders and sizes of those sprites
//   other *.json                    template                  -> template asset
//   *.png, *.ttf|*.otf, *.wav|*.ogg, *.bytes                  -> texture, font, audio, text
// Files in folders named "sources", hidden files and notes (*.md, *.tsv, *.mjs, CMakeLists)
// are not content. The output is deterministic; a bundle whose bytes did not change is not
// rewritten, and bundle files it wrote before that no source produces any more are removed.
#include <map>
#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace tools::build {

class ContentBuilder {
 public:
  struct Options {
    std::string sourceDir;
    std::string outputDir;
    platform::crypto::TeaKey key{};
    // Assets from outside the source tree, asset path -> file (e.g. a system font).
    std::map<std::string, std::string> extraFiles;
  };
  struct Report {
    std::vector<std::string> written;    // bundle paths whose file was (re)written
    std::vector<std::string> unchanged;  // bundle paths already up to date
    std::vector<std::string> removed;    // stale bundle files deleted
    std::vector<std::string> warnings;
    std::vector<std::string> errors;     // non-empty: nothing was written
    bool ok() const { return errors.empty(); }
  };

  static Report Build(const Options& options);

  // The bundle path of an asset path ("UI/View/MainView/FrameIcon" -> "ui/view/mainview.asset",
  // "Common/Foo/Bar@" -> "common/foo/bar.asset"); empty when its folder part has no '/'.
  static std::string BundleOf(const std::string& assetPath);
};

}  // namespace tools::build
