#include "support/peloader_process_maps.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace jhc::test {

std::vector<ProcessMapping> ProcessMappings() {
  std::vector<ProcessMapping> mappings;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range, offset, device, inode;
    ProcessMapping m;
    in >> range >> m.permissions >> offset >> device >> inode;
    std::getline(in >> std::ws, m.name);
    const auto dash = range.find('-');
    m.start = std::stoull(range.substr(0, dash), nullptr, 16);
    m.end = std::stoull(range.substr(dash + 1), nullptr, 16);
    mappings.push_back(std::move(m));
  }
  return mappings;
}

bool RangeIsFree(std::uint64_t start, std::uint64_t size) {
  const auto mappings = ProcessMappings();
  return std::none_of(mappings.begin(), mappings.end(),
                      [&](const ProcessMapping& m) { return m.start < start + size && start < m.end; });
}

std::optional<std::string> PermissionsAt(std::uint64_t address) {
  for (const ProcessMapping& m : ProcessMappings()) {
    if (address >= m.start && address < m.end) return m.permissions;
  }
  return std::nullopt;
}

std::vector<ProcessMapping> NewAnonymousMappings(const std::vector<ProcessMapping>& before,
                                                 const std::vector<ProcessMapping>& after) {
  std::vector<ProcessMapping> added;
  for (const ProcessMapping& m : after) {
    if (!m.name.empty()) continue;
    if (std::find(before.begin(), before.end(), m) == before.end()) added.push_back(m);
  }
  return added;
}

}  // namespace jhc::test
