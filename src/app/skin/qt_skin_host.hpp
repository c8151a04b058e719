#pragma once
// The desktop program's skin: our skin library mapped from the program's own
// data, with its looks applied to Qt widgets. When the build had no cross
// compiler or the image does not map, every skin call is skipped and the
// windows keep the system look.
#include <QWidget>
#include <functional>

#include "app/skin/qt_skin_looks.hpp"
#include "peloader/mapped_skin_host.hpp"
#include "shell/skin_host.hpp"

namespace jhc {

class QtSkinHost final : public SkinHost {
 public:
  // `windowOf` names the widget of each target when a call needs it.
  explicit QtSkinHost(std::function<QWidget*(SkinTarget)> windowOf);
  // The same over another library image (tests).
  QtSkinHost(std::span<const std::uint8_t> image, std::function<QWidget*(SkinTarget)> windowOf);

  bool skinned() const { return m_host.mapped(); }
  MapFailure mapFailure() const { return m_host.mapFailure(); }
  const SkinCallReport& lastCall() const { return m_host.lastCall(); }
  const QtSkinLooks& looks() const { return m_looks; }

  void attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) override;
  void setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) override;
  void adjustHsv(int hue, int saturation, int brightness) override;
  void detachEx(SkinTarget target) override;

 private:
  QtSkinLooks m_looks;
  std::function<QWidget*(SkinTarget)> m_windowOf;
  MappedSkinHost m_host;
};

// The skin file the program carries, for the start-up's attach.
std::span<const std::byte> EmbeddedSkinFileBytes();

}  // namespace jhc
