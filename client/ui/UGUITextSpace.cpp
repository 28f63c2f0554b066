/*
 * Spreads the letters of a Text by moving their quads after the mesh is built. ModifyMesh counts
 * the characters of each line, turns the counts into vertex ranges and writes the shifted corners
 * back.
 */
#include "client/ui/UGUITextSpace.h"

#include <string_view>
#include <vector>

#include "client/ui/Line.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace tesmaru {

namespace {

// Characters (UTF-8 code points) of each line of `text`, split at '\n'.
std::vector<int> LineLengths(std::string_view text) {
  // Starts with one line, so empty text gives {0}; "ab\nc" gives {2, 1}.
  std::vector<int> lengths{0};
  for (unsigned char c : text) {
    if (c == '\n') {
      // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a three-byte
      // character adds one.
      lengths.push_back(0);
    } else if ((c & 0xC0) != 0x80) {
      ++lengths.back();
    }
  }
  return lengths;
}

}  // namespace

void UGUITextSpace::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  auto* text = gameObject()->GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Error("Missing Text component");
    return;
  }
  std::vector<engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  const std::vector<int> lengths = LineLengths(text->text);

  std::vector<Line> lines;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // Every line but the last carries its line break's quad; the first always counts it.
    const bool last = i + 1 == lengths.size();
    const int length = (i == 0 || !last) ? lengths[i] + 1 : lengths[i];
    const int start = i == 0 ? 0 : lines.back().EndVertexIndex() + 1;
    lines.emplace_back(start, length);
  }

  const int count = static_cast<int>(stream.size());
  for (const Line& line : lines) {
    // Six stream vertices make one character; starting at +6 leaves the line's first in place.
    // With a line start of 0, vertices 6 to 11 move by one spacing and 12 to 17 by two.
    for (int j = line.StartVertexIndex() + 6; j <= line.EndVertexIndex(); ++j) {
      if (j < 0 || j >= count) continue;
      engine::UIVertex vertex = stream[static_cast<std::size_t>(j)];
      vertex.x += _textSpacing * static_cast<float>((j - line.StartVertexIndex()) / 6);
      const int corner = j % 6;
      const int quad = 4 * (j / 6);
      // The stream holds two triangles per quad, the mesh four corners. Positions 3 and 5 repeat
      // corners already written, so they are skipped: j = 10 is position 4 of the second quad and
      // goes to mesh vertex 7.
      if (corner <= 2) {
        vh.SetUIVertex(vertex, quad + corner);
      } else if (corner == 4) {
        vh.SetUIVertex(vertex, quad + 3);
      }
    }
  }
}

}  // namespace tesmaru
