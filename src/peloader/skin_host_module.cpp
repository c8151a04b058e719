#include "peloader/skin_host_module.hpp"

namespace jhc {

namespace {

SkinLooks* g_looks = nullptr;

SkinCanvas* Canvas(void* canvas) { return static_cast<SkinCanvas*>(canvas); }

// The library passes at most this many colours; more is a broken library.
constexpr std::int32_t kMaxPalette = 256;

extern "C" {

JHC_SKIN_CALL void HostSetPalette(const std::uint32_t* colours, std::int32_t count) {
  if (g_looks == nullptr || colours == nullptr || count < 0 || count > kMaxPalette) return;
  g_looks->SetPalette(std::span<const std::uint32_t>(colours, static_cast<std::size_t>(count)));
}

JHC_SKIN_CALL void HostSetFrame(void* window, const JhcSkinFrame* frame) {
  if (g_looks != nullptr && frame != nullptr) g_looks->SetFrame(window, *frame);
}

JHC_SKIN_CALL void HostDetach(void* window) {
  if (g_looks != nullptr) g_looks->Detach(window);
}

JHC_SKIN_CALL void HostSetPainter(JhcSkinPainter painter) {
  if (g_looks != nullptr) g_looks->SetPainter(painter);
}

JHC_SKIN_CALL void HostRepaint() {
  if (g_looks != nullptr) g_looks->Repaint();
}

JHC_SKIN_CALL void HostFillRect(void* canvas, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::uint32_t colour) {
  if (canvas != nullptr) Canvas(canvas)->FillRect(x, y, w, h, colour);
}

JHC_SKIN_CALL void HostFillGradient(void* canvas, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                    std::uint32_t top, std::uint32_t bottom) {
  if (canvas != nullptr) Canvas(canvas)->FillGradient(x, y, w, h, top, bottom);
}

JHC_SKIN_CALL void HostDrawLine(void* canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::uint32_t colour, std::int32_t width) {
  if (canvas != nullptr) Canvas(canvas)->DrawLine(x1, y1, x2, y2, colour, width);
}

JHC_SKIN_CALL void HostDrawCaption(void* canvas, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                   std::uint32_t colour) {
  if (canvas != nullptr) Canvas(canvas)->DrawCaption(x, y, w, h, colour);
}

}  // extern "C"

}  // namespace

const HostModule& SkinHostModule() {
  static const HostModule module(
      JHC_SKIN_HOST_MODULE,
      {
          {"HostSetPalette", JHC_HOST_SET_PALETTE, reinterpret_cast<const void*>(&HostSetPalette)},
          {"HostSetFrame", JHC_HOST_SET_FRAME, reinterpret_cast<const void*>(&HostSetFrame)},
          {"HostDetach", JHC_HOST_DETACH, reinterpret_cast<const void*>(&HostDetach)},
          {"HostSetPainter", JHC_HOST_SET_PAINTER, reinterpret_cast<const void*>(&HostSetPainter)},
          {"HostRepaint", JHC_HOST_REPAINT, reinterpret_cast<const void*>(&HostRepaint)},
          {"HostFillRect", JHC_HOST_FILL_RECT, reinterpret_cast<const void*>(&HostFillRect)},
          {"HostFillGradient", JHC_HOST_FILL_GRADIENT, reinterpret_cast<const void*>(&HostFillGradient)},
          {"HostDrawLine", JHC_HOST_DRAW_LINE, reinterpret_cast<const void*>(&HostDrawLine)},
          {"HostDrawCaption", JHC_HOST_DRAW_CAPTION, reinterpret_cast<const void*>(&HostDrawCaption)},
      });
  return module;
}

ScopedSkinLooks::ScopedSkinLooks(SkinLooks& looks) : m_previous(g_looks) { g_looks = &looks; }

ScopedSkinLooks::~ScopedSkinLooks() { g_looks = m_previous; }

void PaintSkinPart(JhcSkinPainter painter, void* window, SkinCanvas& canvas, JhcSkinPart part, int width, int height,
                   int state) {
  if (painter != nullptr) painter(window, &canvas, part, width, height, state);
}

}  // namespace jhc
