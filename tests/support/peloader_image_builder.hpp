#pragma once

// Builds small PE32+ DLL images in memory for the loader's tests and fuzz
// harness: sections, exports, imports by name and ordinal, base relocations and
// an entry point, at fixed places so a test can patch any field afterwards.
// Header-only, so the fuzz build can use it without the test support library.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jhc::test {

namespace pe_characteristics {
inline constexpr std::uint32_t kCode = 0x60000020;           // code, execute, read
inline constexpr std::uint32_t kReadOnlyData = 0x40000040;   // initialised data, read
inline constexpr std::uint32_t kData = 0xC0000040;           // initialised data, read, write
inline constexpr std::uint32_t kUninitialised = 0xC0000080;  // uninitialised data, read, write
inline constexpr std::uint32_t kDiscardable = 0x02000000;
inline constexpr std::uint32_t kWrite = 0x80000000;
inline constexpr std::uint32_t kExecute = 0x20000000;
}  // namespace pe_characteristics

template <typename T>
void Poke(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  if (offset + sizeof(T) > bytes.size()) throw std::out_of_range("Poke past the image");
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
T Peek(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

class PeImageBuilder {
 public:
  static constexpr std::uint32_t kFileAlignment = 0x200;
  static constexpr std::uint32_t kSectionAlignment = 0x1000;
  static constexpr std::uint32_t kSizeOfHeaders = 0x400;
  static constexpr std::size_t kNtOffset = 0x40;
  static constexpr std::size_t kFileHeader = kNtOffset + 4;
  static constexpr std::size_t kOptionalHeader = kFileHeader + 20;
  static constexpr std::size_t kSectionTable = kOptionalHeader + 240;
  static constexpr std::uint32_t kImportRva = 0x1000;
  static constexpr std::uint32_t kExportRva = 0x2000;
  static constexpr std::uint32_t kFirstSectionRva = 0x3000;

  // Optional-header field offsets, for tests that patch them.
  static constexpr std::size_t kEntryPointField = kOptionalHeader + 16;
  static constexpr std::size_t kImageBaseField = kOptionalHeader + 24;
  static constexpr std::size_t kSectionAlignmentField = kOptionalHeader + 32;
  static constexpr std::size_t kSizeOfImageField = kOptionalHeader + 56;
  static constexpr std::size_t kSizeOfHeadersField = kOptionalHeader + 60;
  static constexpr std::size_t kDirectoryCountField = kOptionalHeader + 108;
  static std::size_t DirectoryField(std::size_t index) { return kOptionalHeader + 112 + index * 8; }

  explicit PeImageBuilder(std::uint64_t imageBase) : m_imageBase(imageBase) {}

  std::uint64_t imageBase() const { return m_imageBase; }
  std::uint32_t NextSectionRva() const { return m_nextRva; }

  // Returns the section's RVA.
  std::uint32_t AddSection(std::string name, std::uint32_t characteristics, std::vector<std::uint8_t> raw,
                           std::uint32_t virtualSize = 0) {
    Section s{std::move(name), characteristics, std::move(raw), virtualSize, m_nextRva};
    const std::uint32_t span = std::max<std::uint32_t>({s.virtualSize, static_cast<std::uint32_t>(s.raw.size()), 1});
    m_nextRva += RoundUp(span, kSectionAlignment);
    m_sections.push_back(std::move(s));
    return m_sections.back().rva;
  }

  // Each returns the RVA of the import's address-table slot.
  std::uint32_t ImportByName(const std::string& library, std::string name) {
    return AddImport(library, Import{std::move(name), 0});
  }
  std::uint32_t ImportByOrdinal(const std::string& library, std::uint16_t ordinal) {
    return AddImport(library, Import{"", ordinal});
  }

  void Export(std::string name, std::uint32_t rva) { m_exports[std::move(name)] = rva; }
  void Relocate(std::uint32_t rva, std::uint16_t type) {
    m_relocations[rva & ~0xFFFu].push_back((type << 12) | (rva & 0xFFF));
  }
  void EntryPoint(std::uint32_t rva) { m_entryPoint = rva; }

  std::vector<std::uint8_t> Build() const {
    std::vector<Section> sections;
    if (!m_libraries.empty()) sections.push_back(ImportSection());
    if (!m_exports.empty()) sections.push_back(ExportSection());
    sections.insert(sections.end(), m_sections.begin(), m_sections.end());
    std::uint32_t nextRva = m_nextRva;
    if (!m_relocations.empty()) {
      Section reloc = RelocationSection(nextRva);
      nextRva += RoundUp(static_cast<std::uint32_t>(reloc.raw.size()), kSectionAlignment);
      sections.push_back(std::move(reloc));
    }
    if (kSectionTable + sections.size() * 40 > kSizeOfHeaders) throw std::length_error("too many sections");

    std::vector<std::uint8_t> image(kSizeOfHeaders, 0);
    Poke<std::uint16_t>(image, 0, 0x5A4D);
    Poke<std::uint32_t>(image, 0x3C, kNtOffset);
    Poke<std::uint32_t>(image, kNtOffset, 0x00004550);
    Poke<std::uint16_t>(image, kFileHeader + 0, 0x8664);
    Poke<std::uint16_t>(image, kFileHeader + 2, static_cast<std::uint16_t>(sections.size()));
    Poke<std::uint16_t>(image, kFileHeader + 16, 240);
    Poke<std::uint16_t>(image, kFileHeader + 18, 0x2022);  // DLL, executable, large addresses

    const std::size_t o = kOptionalHeader;
    Poke<std::uint16_t>(image, o + 0, 0x20B);
    Poke<std::uint32_t>(image, kEntryPointField, m_entryPoint);
    Poke<std::uint64_t>(image, kImageBaseField, m_imageBase);
    Poke<std::uint32_t>(image, kSectionAlignmentField, kSectionAlignment);
    Poke<std::uint32_t>(image, o + 36, kFileAlignment);
    Poke<std::uint16_t>(image, o + 40, 6);  // operating system version
    Poke<std::uint16_t>(image, o + 48, 6);  // subsystem version
    Poke<std::uint32_t>(image, kSizeOfImageField, nextRva);
    Poke<std::uint32_t>(image, kSizeOfHeadersField, kSizeOfHeaders);
    Poke<std::uint16_t>(image, o + 68, 2);       // windows GUI
    Poke<std::uint16_t>(image, o + 70, 0x0160);  // dynamic base, NX compatible, high-entropy addresses
    Poke<std::uint64_t>(image, o + 72, 0x100000);
    Poke<std::uint64_t>(image, o + 80, 0x1000);
    Poke<std::uint64_t>(image, o + 88, 0x100000);
    Poke<std::uint64_t>(image, o + 96, 0x1000);
    Poke<std::uint32_t>(image, kDirectoryCountField, 16);

    for (std::size_t i = 0; i < sections.size(); ++i) {
      const Section& s = sections[i];
      const std::size_t h = kSectionTable + i * 40;
      std::memcpy(image.data() + h, s.name.data(), std::min<std::size_t>(s.name.size(), 8));
      Poke<std::uint32_t>(image, h + 8, s.virtualSize ? s.virtualSize : static_cast<std::uint32_t>(s.raw.size()));
      Poke<std::uint32_t>(image, h + 12, s.rva);
      const std::uint32_t rawSize = RoundUp(static_cast<std::uint32_t>(s.raw.size()), kFileAlignment);
      Poke<std::uint32_t>(image, h + 16, rawSize);
      Poke<std::uint32_t>(image, h + 20, rawSize ? static_cast<std::uint32_t>(image.size()) : 0);
      Poke<std::uint32_t>(image, h + 36, s.characteristics);
      if (s.name == ".idata") {
        Poke<std::uint32_t>(image, DirectoryField(1), s.rva);
        Poke<std::uint32_t>(image, DirectoryField(1) + 4, static_cast<std::uint32_t>((m_libraries.size() + 1) * 20));
      } else if (s.name == ".edata") {
        Poke<std::uint32_t>(image, DirectoryField(0), s.rva);
        Poke<std::uint32_t>(image, DirectoryField(0) + 4, static_cast<std::uint32_t>(s.raw.size()));
      } else if (s.name == ".reloc") {
        Poke<std::uint32_t>(image, DirectoryField(5), s.rva);
        Poke<std::uint32_t>(image, DirectoryField(5) + 4, static_cast<std::uint32_t>(s.raw.size()));
      }
      if (rawSize) {
        std::vector<std::uint8_t> raw = s.raw;
        raw.resize(rawSize, 0);
        image.insert(image.end(), raw.begin(), raw.end());
      }
    }
    return image;
  }

  // The file offset of the named section's header in a built image.
  static std::size_t SectionHeader(const std::vector<std::uint8_t>& image, std::string_view name) {
    const auto count = Peek<std::uint16_t>(image.data() + kFileHeader + 2);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t h = kSectionTable + i * 40;
      const std::string_view n(reinterpret_cast<const char*>(image.data() + h),
                               strnlen(reinterpret_cast<const char*>(image.data() + h), 8));
      if (n == name) return h;
    }
    throw std::out_of_range("no such section");
  }

 private:
  struct Section {
    std::string name;
    std::uint32_t characteristics = 0;
    std::vector<std::uint8_t> raw;
    std::uint32_t virtualSize = 0;
    std::uint32_t rva = 0;
  };
  struct Import {
    std::string name;  // empty: by ordinal
    std::uint16_t ordinal = 0;
  };
  struct Library {
    std::string name;
    std::vector<Import> imports;
  };

  static constexpr std::uint32_t kMaxLibraries = 4;
  static constexpr std::uint32_t kMaxImportsPerLibrary = 15;
  static constexpr std::uint32_t kLookupTables = 0x80;
  static constexpr std::uint32_t kAddressTables = 0x280;
  static constexpr std::uint32_t kLibraryNames = 0x480;
  static constexpr std::uint32_t kImportNames = 0x500;

  static std::uint32_t RoundUp(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

  std::uint32_t AddImport(const std::string& library, Import import) {
    auto it = std::find_if(m_libraries.begin(), m_libraries.end(), [&](const Library& l) { return l.name == library; });
    if (it == m_libraries.end()) {
      if (m_libraries.size() == kMaxLibraries) throw std::length_error("too many libraries");
      m_libraries.push_back({library, {}});
      it = m_libraries.end() - 1;
    }
    if (it->imports.size() == kMaxImportsPerLibrary) throw std::length_error("too many imports");
    it->imports.push_back(std::move(import));
    const auto lib = static_cast<std::uint32_t>(it - m_libraries.begin());
    return kImportRva + kAddressTables + lib * 0x80 + static_cast<std::uint32_t>(it->imports.size() - 1) * 8;
  }

  Section ImportSection() const {
    std::vector<std::uint8_t> raw(kImportNames, 0);
    for (std::size_t l = 0; l < m_libraries.size(); ++l) {
      const Library& lib = m_libraries[l];
      const auto lookup = static_cast<std::uint32_t>(kLookupTables + l * 0x80);
      const auto address = static_cast<std::uint32_t>(kAddressTables + l * 0x80);
      const auto name = static_cast<std::uint32_t>(kLibraryNames + l * 0x20);
      Poke<std::uint32_t>(raw, l * 20 + 0, kImportRva + lookup);
      Poke<std::uint32_t>(raw, l * 20 + 12, kImportRva + name);
      Poke<std::uint32_t>(raw, l * 20 + 16, kImportRva + address);
      std::memcpy(raw.data() + name, lib.name.data(), std::min<std::size_t>(lib.name.size(), 0x1F));
      for (std::size_t i = 0; i < lib.imports.size(); ++i) {
        std::uint64_t entry;
        if (lib.imports[i].name.empty()) {
          entry = 0x8000000000000000ull | lib.imports[i].ordinal;
        } else {
          entry = kImportRva + raw.size();
          raw.push_back(0);  // hint
          raw.push_back(0);
          raw.insert(raw.end(), lib.imports[i].name.begin(), lib.imports[i].name.end());
          raw.push_back(0);
          if (raw.size() % 2) raw.push_back(0);
        }
        Poke<std::uint64_t>(raw, lookup + i * 8, entry);
        Poke<std::uint64_t>(raw, address + i * 8, entry);
      }
    }
    if (raw.size() > kSectionAlignment) throw std::length_error("import names too long");
    return {".idata", pe_characteristics::kData, std::move(raw), 0, kImportRva};
  }

  Section ExportSection() const {
    const auto count = static_cast<std::uint32_t>(m_exports.size());
    const std::uint32_t functions = 40, names = functions + 4 * count, ordinals = names + 4 * count;
    std::vector<std::uint8_t> raw(ordinals + 2 * count, 0);
    Poke<std::uint32_t>(raw, 16, 1);  // ordinal base
    Poke<std::uint32_t>(raw, 20, count);
    Poke<std::uint32_t>(raw, 24, count);
    Poke<std::uint32_t>(raw, 28, kExportRva + functions);
    Poke<std::uint32_t>(raw, 32, kExportRva + names);
    Poke<std::uint32_t>(raw, 36, kExportRva + ordinals);
    std::uint32_t i = 0;
    for (const auto& [name, rva] : m_exports) {  // std::map keeps them sorted, as the format wants
      Poke<std::uint32_t>(raw, functions + 4 * i, rva);
      Poke<std::uint32_t>(raw, names + 4 * i, kExportRva + static_cast<std::uint32_t>(raw.size()));
      Poke<std::uint16_t>(raw, ordinals + 2 * i, static_cast<std::uint16_t>(i));
      raw.insert(raw.end(), name.begin(), name.end());
      raw.push_back(0);
      ++i;
    }
    if (raw.size() > kSectionAlignment) throw std::length_error("export names too long");
    return {".edata", pe_characteristics::kReadOnlyData, std::move(raw), 0, kExportRva};
  }

  Section RelocationSection(std::uint32_t rva) const {
    std::vector<std::uint8_t> raw;
    for (const auto& [page, entries] : m_relocations) {
      std::vector<std::uint16_t> e = entries;
      if (e.size() % 2) e.push_back(0);  // blocks stay 4-byte aligned with an absolute (padding) entry
      const std::size_t at = raw.size();
      raw.resize(at + 8 + e.size() * 2);
      Poke<std::uint32_t>(raw, at, page);
      Poke<std::uint32_t>(raw, at + 4, static_cast<std::uint32_t>(8 + e.size() * 2));
      for (std::size_t i = 0; i < e.size(); ++i) Poke<std::uint16_t>(raw, at + 8 + i * 2, e[i]);
    }
    return {".reloc", pe_characteristics::kReadOnlyData | pe_characteristics::kDiscardable, std::move(raw), 0, rva};
  }

  std::uint64_t m_imageBase;
  std::uint32_t m_entryPoint = 0;
  std::uint32_t m_nextRva = kFirstSectionRva;
  std::vector<Section> m_sections;
  std::vector<Library> m_libraries;
  std::map<std::string, std::uint32_t> m_exports;
  std::map<std::uint32_t, std::vector<std::uint16_t>> m_relocations;
};

}  // namespace jhc::test
