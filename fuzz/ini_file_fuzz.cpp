// fuzz-runs: 1500
// The options file over hostile contents: reading never fails, and writing a
// key gives back that value while every other key reads as before.
#include <cstdint>
#include <string>

#include "io/file_io.hpp"
#include "settings/ini_file.hpp"
#include "support/fuzz_support.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

using namespace jhc;

namespace {

// A name that a hand-written INI line can hold as it is.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.find_first_of("[]=;\r\n") != std::string_view::npos) return false;
  return name.front() != ' ' && name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}

// A value that reads back as written: no line break, no blanks at the ends
// and not wrapped in one pair of quotes.
bool PlainValue(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return false;
  if (value.empty()) return true;
  if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return false;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 6);
  const std::string& file = parts[0];
  const std::string& section = parts[1];
  const std::string& key = parts[2];
  const std::string& value = parts[3];
  const std::string& otherSection = parts[4];
  const std::string& otherKey = parts[5];

  const std::filesystem::path path = fuzz::ScratchFolder() / "options.ini";
  fuzz::WriteScratchFile(path, file);
  IniFile ini(path);
  const std::string before = ini.read(otherSection, otherKey, "\x01missing");
  (void)ini.read(section, key);

  if (!PlainName(section) || !PlainName(key) || !PlainValue(value)) return 0;
  fuzz::Check(ini.write(section, key, value), "writing a plain key failed", ini.lastError());
  fuzz::Check(ini.read(section, key, "\x01missing") == value, "a written key reads back otherwise", file);
  const bool sameKey = EqualsNoCase(section, otherSection) && EqualsNoCase(key, otherKey);
  if (!sameKey) {
    fuzz::Check(ini.read(otherSection, otherKey, "\x01missing") == before, "writing one key changed another", file);
  }
  // Writing the same value again changes nothing in the file.
  std::string once;
  std::string twice;
  fuzz::Check(ReadWholeFile(path, once).ok(), "cannot read the file back");
  fuzz::Check(ini.write(section, key, value) && ReadWholeFile(path, twice), "second write failed");
  fuzz::Check(once == twice, "rewriting the same value changed the file", once);
  return 0;
}
