#pragma once

// This process's memory mappings, read from /proc/self/maps, so loader tests
// can see what a mapping reserved, released and protected.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jhc::test {

struct ProcessMapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string permissions;  // "r-xp" and the like
  std::string name;         // "[heap]", a path, or empty for anonymous memory

  bool operator==(const ProcessMapping&) const = default;
};

std::vector<ProcessMapping> ProcessMappings();

// True when no mapping overlaps [start, start + size).
bool RangeIsFree(std::uint64_t start, std::uint64_t size);

// The permissions of the mapping holding the address, or none.
std::optional<std::string> PermissionsAt(std::uint64_t address);

// Anonymous mappings present in `after` but not in `before`; the heap and
// stack, which grow on their own, are left out.
std::vector<ProcessMapping> NewAnonymousMappings(const std::vector<ProcessMapping>& before,
                                                 const std::vector<ProcessMapping>& after);

}  // namespace jhc::test
