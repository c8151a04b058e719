#include "app/skin/qt_skin_host.hpp"

#include <utility>

#include "skin/skin_data.hpp"

namespace jhc {

QtSkinHost::QtSkinHost(std::function<QWidget*(SkinTarget)> windowOf)
    : QtSkinHost(EmbeddedSkinLibrary(), std::move(windowOf)) {}

QtSkinHost::QtSkinHost(std::span<const std::uint8_t> image, std::function<QWidget*(SkinTarget)> windowOf)
    : m_windowOf(std::move(windowOf)), m_host(image, m_looks, [this](SkinTarget target) -> void* {
        return m_looks.registerWindow(m_windowOf ? m_windowOf(target) : nullptr);
      }) {}

void QtSkinHost::attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) {
  m_host.attachRes(skinFile, hue, saturation, brightness);
}

void QtSkinHost::setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) {
  m_host.setTitleMenuBar(target, a, b, c, d);
}

void QtSkinHost::adjustHsv(int hue, int saturation, int brightness) { m_host.adjustHsv(hue, saturation, brightness); }

void QtSkinHost::detachEx(SkinTarget target) { m_host.detachEx(target); }

std::span<const std::byte> EmbeddedSkinFileBytes() { return std::as_bytes(EmbeddedSkinFile()); }

}  // namespace jhc
