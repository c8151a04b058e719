#pragma once
// The four calls the program makes to the window-skin library. Start-up and
// the skin sliders call them; the library behind them is optional, so the
// do-nothing host leaves every window in the system look.
#include <cstddef>
#include <span>

namespace jhc {

// The windows a skin call names.
enum class SkinTarget { MainWindow, HeaderStrip };

class SkinHost {
 public:
  virtual ~SkinHost() = default;
  // Attaches the skin file (its bytes) without a password, tinted by the
  // three colour offsets.
  virtual void attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) = 0;
  // Draws the target's menu bar inside the skinned title bar.
  virtual void setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) = 0;
  virtual void adjustHsv(int hue, int saturation, int brightness) = 0;
  // Leaves the target unskinned, so it paints itself.
  virtual void detachEx(SkinTarget target) = 0;
};

// The host used until a skin library is mapped: every call is skipped.
class NullSkinHost final : public SkinHost {
 public:
  void attachRes(std::span<const std::byte>, int, int, int) override {}
  void setTitleMenuBar(SkinTarget, int, int, int, int) override {}
  void adjustHsv(int, int, int) override {}
  void detachEx(SkinTarget) override {}
};

}  // namespace jhc
