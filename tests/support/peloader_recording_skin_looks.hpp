#pragma once

// A SkinLooks and a SkinCanvas that record what the skin library tells them.

#include <cstdint>
#include <string>
#include <vector>

#include "peloader/skin_host_module.hpp"

namespace jhc::test {

class RecordingSkinLooks : public SkinLooks {
 public:
  struct FrameCall {
    void* window = nullptr;
    JhcSkinFrame frame{};
  };

  void SetPalette(std::span<const std::uint32_t> argb) override { palettes.emplace_back(argb.begin(), argb.end()); }
  void SetFrame(void* window, const JhcSkinFrame& frame) override { frames.push_back({window, frame}); }
  void Detach(void* window) override { detached.push_back(window); }
  void SetPainter(JhcSkinPainter p) override { painter = p; }
  void Repaint() override { ++repaints; }

  std::vector<std::vector<std::uint32_t>> palettes;
  std::vector<FrameCall> frames;
  std::vector<void*> detached;
  JhcSkinPainter painter = nullptr;
  int repaints = 0;
};

class RecordingSkinCanvas : public SkinCanvas {
 public:
  struct Op {
    std::string kind;  // "rect", "gradient", "line", "caption"
    int x = 0, y = 0, w = 0, h = 0;
    std::uint32_t colour = 0;
    std::uint32_t colour2 = 0;
  };

  void FillRect(int x, int y, int w, int h, std::uint32_t argb) override {
    ops.push_back({"rect", x, y, w, h, argb, 0});
  }
  void FillGradient(int x, int y, int w, int h, std::uint32_t top, std::uint32_t bottom) override {
    ops.push_back({"gradient", x, y, w, h, top, bottom});
  }
  void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb, int width) override {
    ops.push_back({"line", x1, y1, x2, y2, argb, static_cast<std::uint32_t>(width)});
  }
  void DrawCaption(int x, int y, int w, int h, std::uint32_t argb) override {
    ops.push_back({"caption", x, y, w, h, argb, 0});
  }

  std::vector<Op> ops;
};

}  // namespace jhc::test
