#include "peloader/host_module.hpp"

#include <algorithm>
#include <utility>

namespace jhc {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

HostModule::HostModule(std::string name, std::vector<HostExport> exports)
    : m_name(std::move(name)), m_exports(std::move(exports)) {}

bool HostModule::Answers(std::string_view libraryName) const {
  return std::ranges::equal(libraryName, m_name, [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::optional<const void*> HostModule::FindByName(std::string_view name) const {
  for (const HostExport& e : m_exports) {
    if (e.name == name && e.address != nullptr) return e.address;
  }
  return std::nullopt;
}

std::optional<const void*> HostModule::FindByOrdinal(std::uint16_t ordinal) const {
  for (const HostExport& e : m_exports) {
    if (e.ordinal != 0 && e.ordinal == ordinal && e.address != nullptr) return e.address;
  }
  return std::nullopt;
}

}  // namespace jhc
