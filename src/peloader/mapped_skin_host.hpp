#pragma once

// The program's SkinHost over our skin library: the library image is mapped
// from memory with the skin host module, and each of the four skin calls goes
// to its export of the same name. When the image cannot be mapped, or a call's
// window or export is missing, that call is skipped and the windows keep the
// system look. GUI-free: windows are handles the owner gives for each target.

#include <functional>
#include <span>
#include <string_view>

#include "peloader/map_library.hpp"
#include "peloader/skin_call.hpp"
#include "peloader/skin_host_module.hpp"
#include "shell/skin_host.hpp"

namespace jhc {

// What became of the last skin call.
enum class SkinCallStatus {
  Done,       // the library did it
  Refused,    // the library answered 0 (a bad skin file, nothing attached)
  NotMapped,  // no library
  NoExport,   // the library lacks the function
  NoWindow,   // the target has no window yet
};

struct SkinCallReport {
  std::string_view function;
  SkinCallStatus status = SkinCallStatus::NotMapped;
};

class MappedSkinHost final : public SkinHost {
 public:
  // `windowOf` gives the handle passed to the library for a target (null: none).
  MappedSkinHost(std::span<const std::uint8_t> image, SkinLooks& looks, std::function<void*(SkinTarget)> windowOf);

  MapFailure mapFailure() const { return m_mapFailure; }
  bool mapped() const { return m_module != nullptr; }
  const SkinCallReport& lastCall() const { return m_lastCall; }

  void attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) override;
  void setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) override;
  void adjustHsv(int hue, int saturation, int brightness) override;
  void detachEx(SkinTarget target) override;

 private:
  void Call(std::string_view function, std::initializer_list<std::int64_t> arguments);

  // Declared first: the library may call the host while it is being mapped.
  ScopedSkinLooks m_scope;
  std::function<void*(SkinTarget)> m_windowOf;
  MapFailure m_mapFailure = MapFailure::None;
  MappedModule m_module;
  SkinCallReport m_lastCall;
};

}  // namespace jhc
