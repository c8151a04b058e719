#pragma once

// The one library a mapped image may import from: a table of our own functions
// under a module name. Nothing else in the process is offered to an image.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

struct HostExport {
  std::string name;
  std::uint16_t ordinal = 0;
  const void* address = nullptr;
};

class HostModule {
 public:
  HostModule(std::string name, std::vector<HostExport> exports);

  const std::string& name() const { return m_name; }

  // Module names compare as Windows compares them: ASCII letters in either case.
  bool Answers(std::string_view libraryName) const;

  // Names compare byte for byte, as an image's import names are meant.
  std::optional<const void*> FindByName(std::string_view name) const;
  std::optional<const void*> FindByOrdinal(std::uint16_t ordinal) const;

 private:
  std::string m_name;
  std::vector<HostExport> m_exports;
};

}  // namespace jhc
