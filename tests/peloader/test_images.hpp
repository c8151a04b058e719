#pragma once

// The hand-built image most loader tests start from, and the host module they
// offer it.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "peloader/host_module.hpp"
#include "support/peloader_image_builder.hpp"

namespace jhc::test {

inline constexpr const char* kProbeHostName = "probehost.dll";

// What the probe host's entry function saw, and what it answers.
struct EntryLog {
  static inline std::vector<std::pair<void*, std::uint32_t>> calls;
  static inline std::int32_t answer = 1;
  static void Reset(std::int32_t a = 1) {
    calls.clear();
    answer = a;
  }
};

inline __attribute__((ms_abi)) std::int32_t ProbeHostEntry(void* base, std::uint32_t reason, void*) {
  EntryLog::calls.emplace_back(base, reason);
  return EntryLog::answer;
}
inline int g_probeHostAddCalls = 0;
inline __attribute__((ms_abi)) std::int64_t ProbeHostAdd(std::int64_t a, std::int64_t b) {
  ++g_probeHostAddCalls;
  return a + b;
}
inline __attribute__((ms_abi)) std::int64_t ProbeHostAnswer(std::int64_t q) { return q * 10 + 1; }

// HostAnswer has no name: it can be imported by ordinal only.
inline const HostModule& ProbeHost() {
  static const HostModule host(kProbeHostName, {{"HostEntry", 1, reinterpret_cast<const void*>(&ProbeHostEntry)},
                                                {"HostAdd", 2, reinterpret_cast<const void*>(&ProbeHostAdd)},
                                                {"", 7, reinterpret_cast<const void*>(&ProbeHostAnswer)}});
  return host;
}

// Holds an address range so that a mapping cannot get its preferred base.
class BlockedRange {
 public:
  BlockedRange(std::uint64_t start, std::size_t size) : m_size(size) {
    void* wanted = reinterpret_cast<void*>(start);  // NOLINT(performance-no-int-to-ptr): a fixed address is the point
    m_at = mmap(wanted, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    EXPECT_EQ(m_at, wanted);
  }
  ~BlockedRange() {
    if (m_at != MAP_FAILED) munmap(m_at, m_size);
  }
  BlockedRange(const BlockedRange&) = delete;
  BlockedRange& operator=(const BlockedRange&) = delete;

 private:
  void* m_at;
  std::size_t m_size;
};

// Preferred bases far from where the system puts anything, one per test, in a
// range that ASan and TSan leave to the program as well (above where the
// kernel puts position-independent programs).
inline std::uint64_t TestBase(unsigned n) { return 0x566000000000ull + std::uint64_t{n} * 0x10000000ull; }

struct StandardImage {
  std::vector<std::uint8_t> bytes;
  std::uint64_t preferredBase = 0;
  std::uint32_t codeRva = 0, readOnlyRva = 0, dataRva = 0, bssRva = 0, sizeOfImage = 0;
  static constexpr std::uint32_t kBssSize = 3 * 4096 + 5;
  static constexpr std::int32_t kAnswer = 0x1234567;
  // Import slots, in order: HostEntry and HostAdd by name, ordinal 7.
  static constexpr std::uint32_t kImportNameOffset = 0x480;  // library name, in .idata
  static constexpr std::uint32_t kLookupOffset = 0x80;       // first lookup entry, in .idata
  static constexpr std::uint32_t kFirstImportName = 0x502;   // "HostEntry", behind its hint
};

inline void AppendJumpThrough(std::vector<std::uint8_t>& code, std::uint32_t codeRva, std::uint32_t slotRva) {
  const auto at = static_cast<std::uint32_t>(codeRva + code.size());
  const auto disp = static_cast<std::int32_t>(slotRva - (at + 6));
  code.insert(code.end(), {0xFF, 0x25});
  for (int i = 0; i < 4; ++i) code.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(disp) >> (8 * i)));
}

// Exports: ReturnsSeven, ReadsThroughAbsolute (a 64-bit absolute address, moved
// by a DIR64 relocation), CallsHostByName (HostAdd), CallsHostByOrdinal
// (ordinal 7), the data exports Answer and HighLowWord (a 32-bit address,
// moved by a HIGHLOW relocation) and ReadOnlyWord. The entry point jumps to
// the host's HostEntry. A bss section spans more than three pages.
inline StandardImage BuildStandardImage(std::uint64_t preferredBase) {
  PeImageBuilder b(preferredBase);
  StandardImage img;
  img.preferredBase = preferredBase;
  const std::uint32_t entrySlot = b.ImportByName(kProbeHostName, "HostEntry");
  const std::uint32_t addSlot = b.ImportByName(kProbeHostName, "HostAdd");
  const std::uint32_t ordinalSlot = b.ImportByOrdinal(kProbeHostName, 7);

  img.codeRva = b.NextSectionRva();
  img.readOnlyRva = img.codeRva + 0x1000;
  img.dataRva = img.readOnlyRva + 0x1000;
  std::vector<std::uint8_t> code(0x50, 0xCC);
  const std::uint8_t seven[] = {0xB8, 0x07, 0x00, 0x00, 0x00, 0xC3};
  std::copy(std::begin(seven), std::end(seven), code.begin());
  const std::uint64_t absolute = preferredBase + img.dataRva;
  code[0x10] = 0x48;
  code[0x11] = 0xB8;
  std::memcpy(code.data() + 0x12, &absolute, 8);
  code[0x1A] = 0x8B;
  code[0x1B] = 0x00;
  code[0x1C] = 0xC3;
  std::vector<std::uint8_t> jump;
  AppendJumpThrough(jump, img.codeRva + 0x20, addSlot);
  std::copy(jump.begin(), jump.end(), code.begin() + 0x20);
  jump.clear();
  AppendJumpThrough(jump, img.codeRva + 0x30, ordinalSlot);
  std::copy(jump.begin(), jump.end(), code.begin() + 0x30);
  jump.clear();
  AppendJumpThrough(jump, img.codeRva + 0x40, entrySlot);
  std::copy(jump.begin(), jump.end(), code.begin() + 0x40);
  b.AddSection(".text", pe_characteristics::kCode, code);
  b.Relocate(img.codeRva + 0x12, 10);

  b.AddSection(".rdata", pe_characteristics::kReadOnlyData, {'r', 'o', 0, 0});

  std::vector<std::uint8_t> data(16, 0);
  std::memcpy(data.data(), &StandardImage::kAnswer, 4);
  const auto low = static_cast<std::uint32_t>(preferredBase + img.dataRva);
  std::memcpy(data.data() + 8, &low, 4);
  b.AddSection(".data", pe_characteristics::kData, data);
  b.Relocate(img.dataRva + 8, 3);

  img.bssRva = b.AddSection(".bss", pe_characteristics::kUninitialised, {}, StandardImage::kBssSize);

  b.Export("ReturnsSeven", img.codeRva + 0x00);
  b.Export("ReadsThroughAbsolute", img.codeRva + 0x10);
  b.Export("CallsHostByName", img.codeRva + 0x20);
  b.Export("CallsHostByOrdinal", img.codeRva + 0x30);
  b.Export("Answer", img.dataRva);
  b.Export("HighLowWord", img.dataRva + 8);
  b.Export("ReadOnlyWord", img.readOnlyRva);
  b.EntryPoint(img.codeRva + 0x40);
  img.bytes = b.Build();
  img.sizeOfImage = Peek<std::uint32_t>(img.bytes.data() + PeImageBuilder::kSizeOfImageField);
  return img;
}

// The file offset where a section's raw data starts.
inline std::size_t RawOffset(const std::vector<std::uint8_t>& image, std::string_view section) {
  return Peek<std::uint32_t>(image.data() + PeImageBuilder::SectionHeader(image, section) + 20);
}

}  // namespace jhc::test
