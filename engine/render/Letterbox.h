#pragma once
// Fits a reference canvas into an output of any size with its aspect kept, centred, with
// bars on the two sides or at top and bottom. Converts between output pixels (y down, as
// drawn), screen positions (y up from the bottom-left, as pointer events carry them) and
// canvas units (origin at the canvas centre, y up).
namespace engine {

class Letterbox {
 public:
  Letterbox() = default;
  Letterbox(int outputWidth, int outputHeight, float referenceWidth = 1080, float referenceHeight = 1920);

  float scale() const { return m_scale; }
  float offsetX() const { return m_offsetX; }  // left edge of the canvas, in output pixels
  float offsetY() const { return m_offsetY; }  // top edge of the canvas, in output pixels
  int outputWidth() const { return m_outputWidth; }
  int outputHeight() const { return m_outputHeight; }
  float referenceWidth() const { return m_refWidth; }
  float referenceHeight() const { return m_refHeight; }

  // Canvas (centre origin, y up) to output pixels (top-left origin, y down), and back.
  void CanvasToPixel(float cx, float cy, float& px, float& py) const;
  void PixelToCanvas(float px, float py, float& cx, float& cy) const;
  // Screen positions are output pixels with y measured up from the bottom edge.
  void ScreenToCanvas(float sx, float sy, float& cx, float& cy) const;
  void CanvasToScreen(float cx, float cy, float& sx, float& sy) const;
  bool ContainsPixel(float px, float py) const;

 private:
  int m_outputWidth = 1080;
  int m_outputHeight = 1920;
  float m_refWidth = 1080;
  float m_refHeight = 1920;
  float m_scale = 1;
  float m_offsetX = 0;
  float m_offsetY = 0;
};

}  // namespace engine
