#include "peloader/map_library.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "peloader/pe_format.hpp"

namespace jhc {

namespace {

using pe::ByteReader;

// A skin library is a few hundred kilobytes; anything far larger is not one, and
// refusing it keeps a hostile header from reserving the address space.
constexpr std::uint64_t kMaxImageSize = 64ull << 20;
constexpr std::size_t kMaxNameLength = 512;
// The highest user-space address on x86-64 Linux with 4-level page tables.
constexpr std::uint64_t kUserSpaceEnd = 0x00007FFFFFFFF000ull;

using EntryPoint = std::int32_t(__attribute__((ms_abi)) *)(void*, std::uint32_t, void*);
constexpr std::uint32_t kProcessDetach = 0;
constexpr std::uint32_t kProcessAttach = 1;

std::uint64_t PageSize() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

struct DataDirectory {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
};

struct SectionLayout {
  std::uint32_t rva = 0;
  std::uint32_t extent = 0;  // rounded to the section alignment
  std::uint32_t virtualSize = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
  std::uint32_t characteristics = 0;
};

struct ImageLayout {
  std::size_t optionalOffset = 0;
  std::uint16_t fileCharacteristics = 0;
  std::uint64_t imageBase = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t entryPoint = 0;
  std::uint64_t reservedSize = 0;
  std::array<DataDirectory, pe::kDataDirectoryCount> directories{};
  std::vector<SectionLayout> sections;

  DataDirectory Directory(pe::Directory d) const { return directories[static_cast<std::size_t>(d)]; }
};

bool IsPowerOfTwo(std::uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Reads and checks everything the mapping will rely on, before any memory is reserved.
MapFailure ReadLayout(const ByteReader& image, ImageLayout& layout) {
  auto dosMagic = image.Read<std::uint16_t>(0);
  auto ntOffset = image.Read<std::uint32_t>(pe::kDosNtOffsetField);
  if (!dosMagic || *dosMagic != pe::kDosMagic || !ntOffset) return MapFailure::NotAnImage;
  auto signature = image.Read<std::uint32_t>(*ntOffset);
  if (!signature || *signature != pe::kNtSignature) return MapFailure::NotAnImage;

  const std::uint64_t fileHeader = std::uint64_t{*ntOffset} + 4;
  if (!image.Contains(fileHeader, pe::kFileHeaderSize)) return MapFailure::CorruptHeaders;
  const auto machine = *image.Read<std::uint16_t>(fileHeader + pe::file_header::kMachine);
  const auto sectionCount = *image.Read<std::uint16_t>(fileHeader + pe::file_header::kNumberOfSections);
  const auto optionalSize = *image.Read<std::uint16_t>(fileHeader + pe::file_header::kSizeOfOptionalHeader);
  layout.fileCharacteristics = *image.Read<std::uint16_t>(fileHeader + pe::file_header::kCharacteristics);
  if (machine != pe::kMachineAmd64) return MapFailure::UnsupportedMachine;

  const std::uint64_t optional = fileHeader + pe::kFileHeaderSize;
  layout.optionalOffset = static_cast<std::size_t>(optional);
  auto magic = image.Read<std::uint16_t>(optional + pe::optional_header::kMagic);
  if (!magic) return MapFailure::CorruptHeaders;
  if (*magic != pe::kOptionalMagicPe32Plus) return MapFailure::UnsupportedMachine;
  if (optionalSize < pe::optional_header::kDataDirectories || !image.Contains(optional, optionalSize)) {
    return MapFailure::CorruptHeaders;
  }
  layout.entryPoint = *image.Read<std::uint32_t>(optional + pe::optional_header::kAddressOfEntryPoint);
  layout.imageBase = *image.Read<std::uint64_t>(optional + pe::optional_header::kImageBase);
  layout.sectionAlignment = *image.Read<std::uint32_t>(optional + pe::optional_header::kSectionAlignment);
  layout.sizeOfImage = *image.Read<std::uint32_t>(optional + pe::optional_header::kSizeOfImage);
  layout.sizeOfHeaders = *image.Read<std::uint32_t>(optional + pe::optional_header::kSizeOfHeaders);
  const auto directoryCount = *image.Read<std::uint32_t>(optional + pe::optional_header::kNumberOfRvaAndSizes);

  const std::uint64_t page = PageSize();
  // Sections get page protections of their own, so each must start on a page.
  if (!IsPowerOfTwo(layout.sectionAlignment) || layout.sectionAlignment < page) return MapFailure::CorruptHeaders;
  if (layout.sizeOfImage == 0 || layout.sizeOfImage > kMaxImageSize) return MapFailure::CorruptHeaders;
  if (layout.imageBase % page != 0) return MapFailure::CorruptHeaders;
  if (directoryCount > pe::kDataDirectoryCount ||
      pe::optional_header::kDataDirectories + std::uint64_t{directoryCount} * 8 > optionalSize) {
    return MapFailure::CorruptHeaders;
  }
  for (std::uint32_t d = 0; d < directoryCount; ++d) {
    const std::uint64_t at = optional + pe::optional_header::kDataDirectories + std::uint64_t{d} * 8;
    layout.directories[d] = {*image.Read<std::uint32_t>(at), *image.Read<std::uint32_t>(at + 4)};
  }
  layout.reservedSize = RoundUp(layout.sizeOfImage, layout.sectionAlignment);
  if (layout.reservedSize > kMaxImageSize) return MapFailure::CorruptHeaders;

  const std::uint64_t sectionTable = optional + optionalSize;
  const std::uint64_t sectionTableEnd = sectionTable + std::uint64_t{sectionCount} * pe::kSectionHeaderSize;
  // The headers are copied as SizeOfHeaders bytes and the section table is read
  // from the copy, so the table must lie inside them.
  if (layout.sizeOfHeaders > layout.sizeOfImage || layout.sizeOfHeaders > image.size() ||
      sectionTableEnd > layout.sizeOfHeaders) {
    return MapFailure::CorruptHeaders;
  }

  std::uint64_t previousEnd = RoundUp(layout.sizeOfHeaders, layout.sectionAlignment);
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t at = sectionTable + std::uint64_t{i} * pe::kSectionHeaderSize;
    SectionLayout s;
    s.virtualSize = *image.Read<std::uint32_t>(at + pe::section::kVirtualSize);
    s.rva = *image.Read<std::uint32_t>(at + pe::section::kVirtualAddress);
    s.rawSize = *image.Read<std::uint32_t>(at + pe::section::kSizeOfRawData);
    s.rawOffset = *image.Read<std::uint32_t>(at + pe::section::kPointerToRawData);
    s.characteristics = *image.Read<std::uint32_t>(at + pe::section::kCharacteristics);
    if ((s.characteristics & pe::section::kExecute) && (s.characteristics & pe::section::kWrite)) {
      return MapFailure::WritableExecutable;
    }
    std::uint64_t span = std::max(s.virtualSize, s.rawSize);
    if (span == 0) span = layout.sectionAlignment;
    const std::uint64_t extent = RoundUp(span, layout.sectionAlignment);
    if (s.rva % layout.sectionAlignment != 0 || s.rva < previousEnd || s.rva + extent > layout.reservedSize) {
      return MapFailure::BadSection;
    }
    if (s.rawSize > 0 && !image.Contains(s.rawOffset, s.rawSize)) return MapFailure::BadSection;
    s.extent = static_cast<std::uint32_t>(extent);
    previousEnd = s.rva + extent;
    layout.sections.push_back(s);
  }

  if (layout.entryPoint != 0) {
    const bool inCode = std::ranges::any_of(layout.sections, [&](const SectionLayout& s) {
      return (s.characteristics & pe::section::kExecute) && !(s.characteristics & pe::section::kDiscardable) &&
             layout.entryPoint >= s.rva &&
             layout.entryPoint < std::uint64_t{s.rva} + std::max(s.virtualSize, s.rawSize);
    });
    if (!inCode) return MapFailure::BadEntryPoint;
  }
  return MapFailure::None;
}

std::uint8_t* Reserve(const ImageLayout& layout) {
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  const std::size_t length = static_cast<std::size_t>(layout.reservedSize);
  if (layout.imageBase != 0 && layout.imageBase < kUserSpaceEnd && length <= kUserSpaceEnd - layout.imageBase) {
    // The image's own base is a number from its headers.
    auto* wanted = reinterpret_cast<void*>(layout.imageBase);  // NOLINT(performance-no-int-to-ptr)
    void* got = mmap(wanted, length, PROT_READ | PROT_WRITE, kFlags | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == wanted) return static_cast<std::uint8_t*>(got);
    // Kernels without MAP_FIXED_NOREPLACE take the address as a hint only.
    if (got != MAP_FAILED) munmap(got, length);
  }
  void* got = mmap(nullptr, length, PROT_READ | PROT_WRITE, kFlags, -1, 0);
  return got == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(got);
}

std::optional<std::string_view> CString(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  if (offset >= bytes.size()) return std::nullopt;
  const std::size_t limit = std::min<std::uint64_t>(bytes.size() - offset, kMaxNameLength + 1);
  const auto* start = reinterpret_cast<const char*>(bytes.data() + offset);
  const void* end = std::memchr(start, 0, limit);
  if (end == nullptr) return std::nullopt;
  return std::string_view(start, static_cast<const char*>(end) - start);
}

MapFailure ApplyRelocations(const ImageLayout& layout, ModuleRecord& record) {
  const std::uint64_t delta = reinterpret_cast<std::uint64_t>(record.base) - layout.imageBase;
  const DataDirectory dir = layout.Directory(pe::Directory::BaseRelocation);
  if (dir.size == 0) {
    return (layout.fileCharacteristics & pe::file_header::kRelocsStripped) ? MapFailure::NotRelocatable
                                                                           : MapFailure::None;
  }
  std::span<std::uint8_t> image(record.base, record.reservedSize);
  const ByteReader reader(image);
  if (!reader.Contains(dir.rva, dir.size)) return MapFailure::BadRelocations;
  std::uint64_t offset = 0;
  while (offset + pe::kRelocationBlockHeaderSize <= dir.size) {
    const std::uint64_t block = std::uint64_t{dir.rva} + offset;
    const auto pageRva = *reader.Read<std::uint32_t>(block);
    const auto blockSize = *reader.Read<std::uint32_t>(block + 4);
    if (pageRva == 0) break;
    if (blockSize < pe::kRelocationBlockHeaderSize || blockSize > dir.size - offset) return MapFailure::BadRelocations;
    const std::uint64_t count = (blockSize - pe::kRelocationBlockHeaderSize) / 2;
    for (std::uint64_t i = 0; i < count; ++i) {
      const auto entry = *reader.Read<std::uint16_t>(block + pe::kRelocationBlockHeaderSize + i * 2);
      const unsigned type = entry >> 12;
      const std::uint64_t target = std::uint64_t{pageRva} + (entry & 0xFFF);
      if (type == pe::relocation::kHighLow) {
        auto value = reader.Read<std::uint32_t>(target);
        if (!value) return MapFailure::BadRelocations;
        const std::uint32_t moved = *value + static_cast<std::uint32_t>(delta);
        std::memcpy(image.data() + target, &moved, sizeof moved);
      } else if (type == pe::relocation::kDir64) {
        auto value = reader.Read<std::uint64_t>(target);
        if (!value) return MapFailure::BadRelocations;
        const std::uint64_t moved = *value + delta;
        std::memcpy(image.data() + target, &moved, sizeof moved);
      }
    }
    offset += blockSize;
  }
  return MapFailure::None;
}

MapFailure ResolveImports(const ImageLayout& layout, const HostModule& host, ModuleRecord& record) {
  const DataDirectory dir = layout.Directory(pe::Directory::Import);
  if (dir.size == 0) return MapFailure::None;
  std::span<std::uint8_t> image(record.base, record.reservedSize);
  const ByteReader reader(image);
  for (std::uint64_t at = dir.rva;; at += pe::kImportDescriptorSize) {
    if (!reader.Contains(at, pe::kImportDescriptorSize)) return MapFailure::BadImports;
    const auto nameRva = *reader.Read<std::uint32_t>(at + pe::import_descriptor::kName);
    if (nameRva == 0) break;
    const auto libraryName = CString(image, nameRva);
    if (!libraryName) return MapFailure::BadImports;
    if (!host.Answers(*libraryName)) return MapFailure::UnknownLibrary;
    record.dependencies.push_back(&host);

    const auto addressTable = *reader.Read<std::uint32_t>(at + pe::import_descriptor::kAddressTable);
    auto lookupTable = *reader.Read<std::uint32_t>(at + pe::import_descriptor::kLookupTable);
    if (addressTable == 0) return MapFailure::BadImports;
    if (lookupTable == 0) lookupTable = addressTable;
    for (std::uint64_t i = 0;; ++i) {
      const std::uint64_t lookupAt = lookupTable + i * 8;
      const std::uint64_t addressAt = addressTable + i * 8;
      auto entry = reader.Read<std::uint64_t>(lookupAt);
      if (!entry || !reader.Contains(addressAt, 8)) return MapFailure::BadImports;
      if (*entry == 0) break;
      std::optional<const void*> address;
      if (*entry & pe::import_descriptor::kByOrdinal) {
        address = host.FindByOrdinal(static_cast<std::uint16_t>(*entry & 0xFFFF));
      } else {
        if (*entry > 0x7FFFFFFF) return MapFailure::BadImports;
        const auto name = CString(image, *entry + 2);  // behind the 2-byte hint
        if (!name) return MapFailure::BadImports;
        address = host.FindByName(*name);
      }
      if (!address) return MapFailure::MissingImport;
      const auto value = reinterpret_cast<std::uint64_t>(*address);
      std::memcpy(image.data() + addressAt, &value, sizeof value);
    }
  }
  return MapFailure::None;
}

int Protection(std::uint32_t characteristics) {
  const bool execute = characteristics & pe::section::kExecute;
  const bool read = characteristics & pe::section::kRead;
  const bool write = characteristics & pe::section::kWrite;
  // Write-only has no POSIX form; writable pages are readable here. Write with
  // execute never reaches this point.
  int prot = PROT_NONE;
  if (read || write) prot |= PROT_READ;
  if (write) prot |= PROT_WRITE;
  if (execute) prot |= PROT_EXEC;
  return prot;
}

// The whole reservation is first closed; then the headers become read-only and
// each section gets its own access. Discardable sections are released.
MapFailure Protect(const ImageLayout& layout, ModuleRecord& record) {
  if (mprotect(record.base, record.reservedSize, PROT_NONE) != 0) return MapFailure::ProtectionFailed;
  const auto headerSize = static_cast<std::uint32_t>(RoundUp(layout.sizeOfHeaders, PageSize()));
  if (mprotect(record.base, headerSize, PROT_READ) != 0) return MapFailure::ProtectionFailed;
  record.regions.push_back({0, headerSize, true, false});
  for (const SectionLayout& s : layout.sections) {
    std::uint8_t* at = record.base + s.rva;
    if (s.characteristics & pe::section::kDiscardable) {
      madvise(at, s.extent, MADV_DONTNEED);
      continue;
    }
    const int prot = Protection(s.characteristics);
    if (mprotect(at, s.extent, prot) != 0) return MapFailure::ProtectionFailed;
    record.regions.push_back({s.rva, s.extent, (prot & PROT_READ) != 0, (prot & PROT_EXEC) != 0});
  }
  return MapFailure::None;
}

EntryPoint EntryOf(const ModuleRecord& record) { return reinterpret_cast<EntryPoint>(record.base + record.entryPoint); }

MapResult Fail(ModuleRecord* record, MapFailure failure) {
  UnmapLibrary(record);
  return {nullptr, failure};
}

}  // namespace

std::string_view MapFailureText(MapFailure failure) {
  switch (failure) {
    case MapFailure::None:
      return "mapped";
    case MapFailure::NotAnImage:
      return "not a PE image";
    case MapFailure::UnsupportedMachine:
      return "not an x86-64 PE32+ image";
    case MapFailure::CorruptHeaders:
      return "corrupt headers";
    case MapFailure::BadSection:
      return "a section lies outside the image";
    case MapFailure::WritableExecutable:
      return "a section is both writable and executable";
    case MapFailure::BadEntryPoint:
      return "the entry point lies outside the code";
    case MapFailure::NoAddressSpace:
      return "no address space for the image";
    case MapFailure::NotRelocatable:
      return "the image cannot be moved from its preferred base";
    case MapFailure::BadRelocations:
      return "a relocation lies outside the image";
    case MapFailure::BadImports:
      return "an import lies outside the image";
    case MapFailure::UnknownLibrary:
      return "an import names a library the host does not offer";
    case MapFailure::MissingImport:
      return "an imported function is not offered by the host";
    case MapFailure::ProtectionFailed:
      return "a page protection was refused";
    case MapFailure::EntryPointRefused:
      return "the entry point refused the process attach";
  }
  return "unknown";
}

bool ModuleRecord::IsReadable(std::uint64_t rva, std::uint64_t size) const {
  // Regions are in address order; a range may run across adjacent readable ones.
  const std::uint64_t end = rva + std::max<std::uint64_t>(size, 1);
  if (end < rva) return false;
  std::uint64_t cursor = rva;
  for (const MappedRegion& r : regions) {
    const std::uint64_t regionEnd = std::uint64_t{r.rva} + r.size;
    if (cursor >= regionEnd) continue;
    if (cursor < r.rva || !r.readable) return false;
    cursor = regionEnd;
    if (cursor >= end) return true;
  }
  return false;
}

bool ModuleRecord::IsExecutable(std::uint64_t rva) const {
  return std::ranges::any_of(regions, [&](const MappedRegion& r) {
    return r.executable && rva >= r.rva && rva < std::uint64_t{r.rva} + r.size;
  });
}

MapResult MapLibrary(std::span<const std::uint8_t> bytes, const HostModule& host, EntryPointCall entry) {
  const ByteReader image(bytes);
  ImageLayout layout;
  if (MapFailure f = ReadLayout(image, layout); f != MapFailure::None) return {nullptr, f};

  std::uint8_t* base = Reserve(layout);
  if (base == nullptr) return {nullptr, MapFailure::NoAddressSpace};
  auto* record = new ModuleRecord;
  record->base = base;
  record->reservedSize = static_cast<std::size_t>(layout.reservedSize);
  record->preferredBase = layout.imageBase;
  record->sizeOfImage = layout.sizeOfImage;
  record->entryPoint = layout.entryPoint;

  // Fresh anonymous pages are zero, which is what sections without raw data and
  // the tails of short sections must hold.
  std::memcpy(base, bytes.data(), layout.sizeOfHeaders);
  const std::uint64_t actualBase = reinterpret_cast<std::uint64_t>(base);
  std::memcpy(base + layout.optionalOffset + pe::optional_header::kImageBase, &actualBase, sizeof actualBase);
  record->headers = base + layout.optionalOffset - pe::kFileHeaderSize - 4;
  for (const SectionLayout& s : layout.sections) {
    if (s.rawSize > 0) std::memcpy(base + s.rva, bytes.data() + s.rawOffset, s.rawSize);
  }

  if (actualBase != layout.imageBase) {
    if (MapFailure f = ApplyRelocations(layout, *record); f != MapFailure::None) return Fail(record, f);
  }
  if (MapFailure f = ResolveImports(layout, host, *record); f != MapFailure::None) return Fail(record, f);
  if (MapFailure f = Protect(layout, *record); f != MapFailure::None) return Fail(record, f);

  if (layout.entryPoint != 0 && entry == EntryPointCall::Run) {
    if (EntryOf(*record)(base, kProcessAttach, nullptr) == 0) return Fail(record, MapFailure::EntryPointRefused);
    record->initialised = true;
  }
  return {MappedModule(record), MapFailure::None};
}

void UnmapLibrary(ModuleRecord* record) {
  if (record == nullptr) return;
  if (record->initialised) {
    EntryOf (*record)(record->base, kProcessDetach, nullptr);
    record->initialised = false;
  }
  // The host module lives as long as the program; there is nothing to release.
  record->dependencies.clear();
  munmap(record->base, record->reservedSize);
  delete record;
}

std::optional<void*> FindExport(const ModuleRecord& record, std::string_view name) {
  const std::span<const std::uint8_t> image(record.base, record.reservedSize);
  const ByteReader reader(image);
  const std::uint64_t optional = static_cast<std::uint64_t>(record.headers - record.base) + 4 + pe::kFileHeaderSize;
  const auto directoryCount = *reader.Read<std::uint32_t>(optional + pe::optional_header::kNumberOfRvaAndSizes);
  if (directoryCount <= static_cast<std::uint32_t>(pe::Directory::Export)) return std::nullopt;
  const std::uint64_t at = optional + pe::optional_header::kDataDirectories;
  const auto dirRva = *reader.Read<std::uint32_t>(at);
  const auto dirSize = *reader.Read<std::uint32_t>(at + 4);
  if (dirSize == 0 || !record.IsReadable(dirRva, pe::kExportDirectorySize)) return std::nullopt;

  const auto functionCount = *reader.Read<std::uint32_t>(dirRva + pe::export_directory::kNumberOfFunctions);
  const auto nameCount = *reader.Read<std::uint32_t>(dirRva + pe::export_directory::kNumberOfNames);
  const auto functions = *reader.Read<std::uint32_t>(dirRva + pe::export_directory::kAddressOfFunctions);
  const auto names = *reader.Read<std::uint32_t>(dirRva + pe::export_directory::kAddressOfNames);
  const auto ordinals = *reader.Read<std::uint32_t>(dirRva + pe::export_directory::kAddressOfNameOrdinals);
  if (functionCount == 0 || nameCount == 0) return std::nullopt;
  if (!record.IsReadable(names, std::uint64_t{nameCount} * 4) ||
      !record.IsReadable(ordinals, std::uint64_t{nameCount} * 2) ||
      !record.IsReadable(functions, std::uint64_t{functionCount} * 4)) {
    return std::nullopt;
  }
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const auto nameRva = *reader.Read<std::uint32_t>(names + std::uint64_t{i} * 4);
    if (!record.IsReadable(nameRva, name.size() + 1)) continue;
    if (std::memcmp(image.data() + nameRva, name.data(), name.size()) != 0 || image[nameRva + name.size()] != 0) {
      continue;
    }
    const auto index = *reader.Read<std::uint16_t>(ordinals + std::uint64_t{i} * 2);
    if (index >= functionCount) return std::nullopt;
    const auto functionRva = *reader.Read<std::uint32_t>(functions + std::uint64_t{index} * 4);
    // An address inside the export directory is a forwarder to another library,
    // which the host does not offer.
    if (functionRva >= dirRva && functionRva < std::uint64_t{dirRva} + dirSize) return std::nullopt;
    if (functionRva == 0 || functionRva >= record.sizeOfImage) return std::nullopt;
    return static_cast<void*>(record.base + functionRva);
  }
  return std::nullopt;
}

}  // namespace jhc
