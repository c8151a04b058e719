// The PE loader over hostile images: mapping never reads or writes outside the
// image or its reservation, a refused image leaves nothing behind, and export
// look-ups on a mapped one stay inside it. No image code is ever run here.
//
// An input whose first byte is even patches a well-formed image built here
// (sections, imports by name and ordinal, exports, both relocation types), so
// the run reaches the later mapping steps; an odd first byte maps the rest of
// the input as it is. Bit 1 of the first byte holds the preferred base, so
// the image is moved and its relocations applied.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/support/peloader_image_builder.hpp"
#include "peloader/map_library.hpp"

namespace {

using jhc::EntryPointCall;
using jhc::HostModule;
using jhc::MapFailure;
using jhc::MapLibrary;
using jhc::test::PeImageBuilder;

constexpr std::uint64_t kPreferredBase = 0x566000000000ull;

__attribute__((ms_abi)) std::int64_t NeverCalled() { std::abort(); }

const HostModule& Host() {
  static const HostModule host("probehost.dll", {{"HostEntry", 1, reinterpret_cast<const void*>(&NeverCalled)},
                                                 {"HostAdd", 2, reinterpret_cast<const void*>(&NeverCalled)},
                                                 {"", 7, reinterpret_cast<const void*>(&NeverCalled)}});
  return host;
}

const std::vector<std::uint8_t>& WellFormedImage() {
  static const std::vector<std::uint8_t> image = [] {
    PeImageBuilder b(kPreferredBase);
    b.ImportByName("probehost.dll", "HostEntry");
    b.ImportByName("probehost.dll", "HostAdd");
    b.ImportByOrdinal("probehost.dll", 7);
    const std::uint32_t code =
        b.AddSection(".text", jhc::test::pe_characteristics::kCode, std::vector<std::uint8_t>(0x40, 0xC3));
    const std::uint32_t data =
        b.AddSection(".data", jhc::test::pe_characteristics::kData, std::vector<std::uint8_t>(0x20, 0));
    b.AddSection(".bss", jhc::test::pe_characteristics::kUninitialised, {}, 0x2100);
    b.Relocate(code + 8, 10);
    b.Relocate(data + 4, 3);
    b.Relocate(data + 16, 10);
    b.Export("SkinH_AdjustHSV", code);
    b.Export("SkinH_AttachRes", code + 0x10);
    b.Export("Data", data);
    b.EntryPoint(code);
    return b.Build();
  }();
  return image;
}

bool PreferredRangeFree(std::size_t size) {
  // A successful probe with MAP_FIXED_NOREPLACE shows nothing is left there.
  void* at = mmap(reinterpret_cast<void*>(kPreferredBase), size, PROT_NONE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (at == MAP_FAILED) return false;
  munmap(at, size);
  return at == reinterpret_cast<void*>(kPreferredBase);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> image;
  if (data[0] % 2 == 0) {
    image = WellFormedImage();
    // Each three bytes after the first patch one byte: offset (16 bits), value.
    for (std::size_t i = 1; i + 3 <= size; i += 3) {
      const std::size_t offset = (data[i] | (data[i + 1] << 8)) % image.size();
      image[offset] = data[i + 2];
    }
    if (data[0] & 0x80) image.resize(image.size() * (data[0] & 0x7F) / 128);
  } else {
    image.assign(data + 1, data + size);
  }

  void* blocker = MAP_FAILED;
  if (data[0] & 0x02) {
    blocker = mmap(reinterpret_cast<void*>(kPreferredBase), 0x1000, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  }
  auto result = MapLibrary(image, Host(), EntryPointCall::Skip);
  if (result.failure == MapFailure::None) {
    for (const char* name : {"SkinH_AdjustHSV", "SkinH_AttachRes", "Data", "skinh_adjusthsv", ""}) {
      if (auto at = jhc::FindExport(*result.module, name)) {
        const auto* p = static_cast<const std::uint8_t*>(*at);
        if (p < result.module->base || p >= result.module->base + result.module->sizeOfImage) std::abort();
      }
    }
    result.module.reset();
  }
  if (blocker != MAP_FAILED) munmap(blocker, 0x1000);
  // Whatever happened, the image's memory is gone again.
  if (!PreferredRangeFree(0x10000)) std::abort();
  return 0;
}
