#pragma once

// Maps a PE32+ (x86-64) DLL image from memory into this process, resolves its
// imports against our host module, runs its entry point and finds its exports.
// Every offset, size and count read from the image is checked before use, so a
// corrupt or hostile image is refused rather than read or written out of bounds.
// Not thread-safe: one thread maps, calls and unmaps.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "peloader/host_module.hpp"

namespace jhc {

enum class MapFailure {
  None,
  NotAnImage,          // no "MZ" or no "PE\0\0" where the DOS header points
  UnsupportedMachine,  // not x86-64, or not a PE32+ optional header
  CorruptHeaders,      // header fields out of range or inconsistent
  BadSection,          // a section outside the image, overlapping another, or misaligned
  WritableExecutable,  // a section both writable and executable
  BadEntryPoint,       // an entry point outside every executable section
  NoAddressSpace,      // the reservation failed at the preferred base and anywhere
  NotRelocatable,      // mapped elsewhere, but the image has no relocations
  BadRelocations,      // a relocation block or target outside the image
  BadImports,          // an import descriptor, table or name outside the image
  UnknownLibrary,      // an import from a library other than the host module
  MissingImport,       // a name or ordinal the host module does not have
  ProtectionFailed,    // the system refused a page protection
  EntryPointRefused,   // the entry point answered false to the process attach
};

std::string_view MapFailureText(MapFailure failure);

// Whether MapLibrary calls the image's entry point; Skip maps and resolves only,
// for inspecting an image without running any of its code.
enum class EntryPointCall { Run, Skip };

// A range of the mapped image with the access it was given.
struct MappedRegion {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
  bool readable = false;
  bool executable = false;
};

// One per mapped library.
struct ModuleRecord {
  std::uint8_t* base = nullptr;
  std::size_t reservedSize = 0;
  std::uint8_t* headers = nullptr;  // NT headers inside the mapped copy
  std::uint64_t preferredBase = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t entryPoint = 0;  // RVA, 0 when the image has none
  std::vector<const HostModule*> dependencies;
  std::vector<MappedRegion> regions;
  bool initialised = false;

  bool IsReadable(std::uint64_t rva, std::uint64_t size) const;
  bool IsExecutable(std::uint64_t rva) const;
};

void UnmapLibrary(ModuleRecord* record);

struct UnmapOnDestroy {
  void operator()(ModuleRecord* record) const { UnmapLibrary(record); }
};
using MappedModule = std::unique_ptr<ModuleRecord, UnmapOnDestroy>;

struct MapResult {
  MappedModule module;  // null unless failure is None
  MapFailure failure = MapFailure::None;
};

MapResult MapLibrary(std::span<const std::uint8_t> image, const HostModule& host,
                     EntryPointCall entry = EntryPointCall::Run);

// The address of the export of that exact name (letter case counts), or none.
std::optional<void*> FindExport(const ModuleRecord& record, std::string_view name);

}  // namespace jhc
