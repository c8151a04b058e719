#pragma once

// The host module our skin library imports from ("jhcskinhost.dll"): the calls
// through which the library gives the program its looks. The library is one per
// process, so its calls go to one process-wide SkinLooks, set by ScopedSkinLooks.

#include <cstdint>
#include <span>

#include "peloader/host_module.hpp"
#include "skin/skin_abi.h"

namespace jhc {

// Where the painter draws: one per paint, handed to the library as its canvas.
class SkinCanvas {
 public:
  virtual ~SkinCanvas() = default;
  virtual void FillRect(int x, int y, int w, int h, std::uint32_t argb) = 0;
  virtual void FillGradient(int x, int y, int w, int h, std::uint32_t topArgb, std::uint32_t bottomArgb) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb, int width) = 0;
  virtual void DrawCaption(int x, int y, int w, int h, std::uint32_t argb) = 0;
};

// What the library tells the program.
class SkinLooks {
 public:
  virtual ~SkinLooks() = default;
  virtual void SetPalette(std::span<const std::uint32_t> argb) = 0;
  virtual void SetFrame(void* window, const JhcSkinFrame& frame) = 0;
  virtual void Detach(void* window) = 0;
  virtual void SetPainter(JhcSkinPainter painter) = 0;
  virtual void Repaint() = 0;
};

const HostModule& SkinHostModule();

// While one lives, the library's calls reach `looks`; before and after, they
// are dropped.
class ScopedSkinLooks {
 public:
  explicit ScopedSkinLooks(SkinLooks& looks);
  ~ScopedSkinLooks();
  ScopedSkinLooks(const ScopedSkinLooks&) = delete;
  ScopedSkinLooks& operator=(const ScopedSkinLooks&) = delete;

 private:
  SkinLooks* m_previous;
};

// Runs the library's painter on a canvas of ours.
void PaintSkinPart(JhcSkinPainter painter, void* window, SkinCanvas& canvas, JhcSkinPart part, int width, int height,
                   int state);

}  // namespace jhc
