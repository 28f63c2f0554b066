/*
 * Works out one scale and two offsets in the constructor; the conversions then apply them forwards
 * or backwards. The screen versions go through the pixel ones and only flip y against the output
 * height.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

namespace engine {

// Sizes below 1 are raised to 1, so a zero size causes no division by zero.
Letterbox::Letterbox(int outputWidth, int outputHeight, float referenceWidth, float referenceHeight)
    : m_outputWidth(std::max(1, outputWidth)),
      m_outputHeight(std::max(1, outputHeight)),
      m_refWidth(std::max(1.0f, referenceWidth)),
      m_refHeight(std::max(1.0f, referenceHeight)) {
  // The smaller ratio fits both sides: 1080 × 1920 in a 1920 × 1080 output gives 0.5625, a canvas
  // 607.5 wide and m_offsetX 656.25.
  m_scale = std::min(static_cast<float>(m_outputWidth) / m_refWidth, static_cast<float>(m_outputHeight) / m_refHeight);
  m_offsetX = (static_cast<float>(m_outputWidth) - m_refWidth * m_scale) * 0.5f;
  m_offsetY = (static_cast<float>(m_outputHeight) - m_refHeight * m_scale) * 0.5f;
}

void Letterbox::CanvasToPixel(float cx, float cy, float& px, float& py) const {
  px = m_offsetX + (cx + m_refWidth * 0.5f) * m_scale;
  py = m_offsetY + (m_refHeight * 0.5f - cy) * m_scale;
}

void Letterbox::PixelToCanvas(float px, float py, float& cx, float& cy) const {
  cx = (px - m_offsetX) / m_scale - m_refWidth * 0.5f;
  cy = m_refHeight * 0.5f - (py - m_offsetY) / m_scale;
}

void Letterbox::ScreenToCanvas(float sx, float sy, float& cx, float& cy) const {
  PixelToCanvas(sx, static_cast<float>(m_outputHeight) - sy, cx, cy);
}

void Letterbox::CanvasToScreen(float cx, float cy, float& sx, float& sy) const {
  float py = 0;
  CanvasToPixel(cx, cy, sx, py);
  sy = static_cast<float>(m_outputHeight) - py;
}

bool Letterbox::ContainsPixel(float px, float py) const {
  // Left and top edges count as inside, right and bottom as outside.
  return px >= m_offsetX && py >= m_offsetY && px < m_offsetX + m_refWidth * m_scale &&
         py < m_offsetY + m_refHeight * m_scale;
}

}  // namespace engine
