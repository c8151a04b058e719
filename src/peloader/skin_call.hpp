#pragma once

// Calls an export of a mapped library by name, with the Windows x64 calling
// convention the image was built for. The export is looked up at every call.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "peloader/map_library.hpp"

namespace jhc {

inline constexpr std::size_t kMaxSkinCallArguments = 15;

enum class SkinCallOutcome {
  Called,
  NoModule,          // nothing is mapped
  NoExport,          // the library has no export of that name
  NotCode,           // the export does not point into executable memory
  TooManyArguments,  // more than kMaxSkinCallArguments
};

struct SkinCallResult {
  SkinCallOutcome outcome = SkinCallOutcome::NoModule;
  std::int64_t value = 0;  // RAX after the call

  // A function answering a 32-bit int leaves the upper half of RAX undefined.
  std::int32_t Int32() const { return static_cast<std::int32_t>(value); }
};

// Each argument fills one 64-bit argument slot: signed values are passed
// sign-extended, so a callee reading a 32-bit int sees the same number.
SkinCallResult SkinCall(const ModuleRecord* module, std::string_view name, std::span<const std::int64_t> arguments);

inline SkinCallResult SkinCall(const ModuleRecord* module, std::string_view name,
                               std::initializer_list<std::int64_t> arguments) {
  return SkinCall(module, name, std::span<const std::int64_t>(arguments.begin(), arguments.size()));
}

}  // namespace jhc
