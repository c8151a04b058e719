#include "peloader/skin_call.hpp"

#include <array>

namespace jhc {

namespace {

// The caller cleans the stack in this convention, so a function taking fewer
// arguments can be called with all fifteen slots filled.
using Export15 = std::int64_t(__attribute__((ms_abi)) *)(std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                                         std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                                         std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                                         std::int64_t, std::int64_t, std::int64_t);

}  // namespace

SkinCallResult SkinCall(const ModuleRecord* module, std::string_view name, std::span<const std::int64_t> arguments) {
  if (arguments.size() > kMaxSkinCallArguments) return {SkinCallOutcome::TooManyArguments, 0};
  if (module == nullptr) return {SkinCallOutcome::NoModule, 0};
  const auto address = FindExport(*module, name);
  if (!address) return {SkinCallOutcome::NoExport, 0};
  const auto rva = static_cast<std::uint64_t>(static_cast<std::uint8_t*>(*address) - module->base);
  if (!module->IsExecutable(rva)) return {SkinCallOutcome::NotCode, 0};

  std::array<std::int64_t, kMaxSkinCallArguments> a{};
  for (std::size_t i = 0; i < arguments.size(); ++i) a[i] = arguments[i];
  const auto function = reinterpret_cast<Export15>(*address);
  const std::int64_t value =
      function(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14]);
  return {SkinCallOutcome::Called, value};
}

}  // namespace jhc
