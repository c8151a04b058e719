#pragma once

// Offsets and constants of the PE32+ image format, as far as the loader reads it.
// Fields are read through ByteReader, never by casting bytes to structures, so an
// image needs no alignment and every read is bounds-checked.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace jhc::pe {

inline constexpr std::uint16_t kDosMagic = 0x5A4D;  // "MZ"
inline constexpr std::size_t kDosNtOffsetField = 0x3C;
inline constexpr std::uint32_t kNtSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kOptionalMagicPe32Plus = 0x20B;

inline constexpr std::size_t kFileHeaderSize = 20;
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kImportDescriptorSize = 20;
inline constexpr std::size_t kExportDirectorySize = 40;
inline constexpr std::size_t kRelocationBlockHeaderSize = 8;
inline constexpr std::size_t kDataDirectoryCount = 16;

// File header, relative to its start (4 bytes after the NT signature).
namespace file_header {
inline constexpr std::size_t kMachine = 0;
inline constexpr std::size_t kNumberOfSections = 2;
inline constexpr std::size_t kSizeOfOptionalHeader = 16;
inline constexpr std::size_t kCharacteristics = 18;
inline constexpr std::uint16_t kRelocsStripped = 0x0001;
}  // namespace file_header

// PE32+ optional header, relative to its start.
namespace optional_header {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kAddressOfEntryPoint = 16;
inline constexpr std::size_t kImageBase = 24;
inline constexpr std::size_t kSectionAlignment = 32;
inline constexpr std::size_t kSizeOfImage = 56;
inline constexpr std::size_t kSizeOfHeaders = 60;
inline constexpr std::size_t kNumberOfRvaAndSizes = 108;
inline constexpr std::size_t kDataDirectories = 112;
}  // namespace optional_header

enum class Directory : std::size_t { Export = 0, Import = 1, BaseRelocation = 5 };

// Section header, relative to its start.
namespace section {
inline constexpr std::size_t kVirtualSize = 8;
inline constexpr std::size_t kVirtualAddress = 12;
inline constexpr std::size_t kSizeOfRawData = 16;
inline constexpr std::size_t kPointerToRawData = 20;
inline constexpr std::size_t kCharacteristics = 36;
inline constexpr std::uint32_t kDiscardable = 0x02000000;
inline constexpr std::uint32_t kNotCached = 0x04000000;
inline constexpr std::uint32_t kExecute = 0x20000000;
inline constexpr std::uint32_t kRead = 0x40000000;
inline constexpr std::uint32_t kWrite = 0x80000000;
}  // namespace section

namespace import_descriptor {
inline constexpr std::size_t kLookupTable = 0;
inline constexpr std::size_t kName = 12;
inline constexpr std::size_t kAddressTable = 16;
inline constexpr std::uint64_t kByOrdinal = 0x8000000000000000ull;
}  // namespace import_descriptor

namespace export_directory {
inline constexpr std::size_t kNumberOfFunctions = 20;
inline constexpr std::size_t kNumberOfNames = 24;
inline constexpr std::size_t kAddressOfFunctions = 28;
inline constexpr std::size_t kAddressOfNames = 32;
inline constexpr std::size_t kAddressOfNameOrdinals = 36;
}  // namespace export_directory

namespace relocation {
inline constexpr unsigned kAbsolute = 0;
inline constexpr unsigned kHighLow = 3;
inline constexpr unsigned kDir64 = 10;
}  // namespace relocation

// Bounds-checked little-endian reads from a byte range.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  std::size_t size() const { return m_bytes.size(); }

  bool Contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
  }

  template <typename T>
  std::optional<T> Read(std::uint64_t offset) const {
    if (!Contains(offset, sizeof(T))) return std::nullopt;
    T value;
    std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
    return value;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
};

}  // namespace jhc::pe
