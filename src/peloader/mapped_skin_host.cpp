#include "peloader/mapped_skin_host.hpp"

#include <utility>

namespace jhc {

MappedSkinHost::MappedSkinHost(std::span<const std::uint8_t> image, SkinLooks& looks,
                               std::function<void*(SkinTarget)> windowOf)
    : m_scope(looks), m_windowOf(std::move(windowOf)) {
  if (image.empty()) {
    m_mapFailure = MapFailure::NotAnImage;
    return;
  }
  MapResult result = MapLibrary(image, SkinHostModule());
  m_mapFailure = result.failure;
  m_module = std::move(result.module);
}

void MappedSkinHost::Call(std::string_view function, std::initializer_list<std::int64_t> arguments) {
  const SkinCallResult result = SkinCall(m_module.get(), function, arguments);
  SkinCallStatus status = SkinCallStatus::Done;
  switch (result.outcome) {
    case SkinCallOutcome::Called:
      status = result.Int32() != 0 ? SkinCallStatus::Done : SkinCallStatus::Refused;
      break;
    case SkinCallOutcome::NoModule:
      status = SkinCallStatus::NotMapped;
      break;
    case SkinCallOutcome::NoExport:
    case SkinCallOutcome::NotCode:
    case SkinCallOutcome::TooManyArguments:
      status = SkinCallStatus::NoExport;
      break;
  }
  m_lastCall = {function, status};
}

void MappedSkinHost::attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) {
  // The skin file has no password: the library is given none.
  Call("SkinH_AttachRes", {reinterpret_cast<std::int64_t>(skinFile.data()), static_cast<std::int64_t>(skinFile.size()),
                           0, hue, saturation, brightness});
}

void MappedSkinHost::setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) {
  void* window = m_windowOf ? m_windowOf(target) : nullptr;
  if (window == nullptr) {
    m_lastCall = {"SkinH_SetTitleMenuBar", m_module ? SkinCallStatus::NoWindow : SkinCallStatus::NotMapped};
    return;
  }
  Call("SkinH_SetTitleMenuBar", {reinterpret_cast<std::int64_t>(window), a, b, c, d});
}

void MappedSkinHost::adjustHsv(int hue, int saturation, int brightness) {
  Call("SkinH_AdjustHSV", {hue, saturation, brightness});
}

void MappedSkinHost::detachEx(SkinTarget target) {
  void* window = m_windowOf ? m_windowOf(target) : nullptr;
  if (window == nullptr) {
    m_lastCall = {"SkinH_DetachEx", m_module ? SkinCallStatus::NoWindow : SkinCallStatus::NotMapped};
    return;
  }
  Call("SkinH_DetachEx", {reinterpret_cast<std::int64_t>(window)});
}

}  // namespace jhc
