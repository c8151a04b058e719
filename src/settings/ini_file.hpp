#pragma once
// A Windows-style INI file of GBK text (private profile strings): "[section]"
// lines, "key=value" lines, ";" comment lines. Section and key names match
// ignoring ASCII case; values are trimmed of spaces and tabs, and one pair of
// surrounding quotes (single or double) is dropped on reading. A file in
// UTF-8 (valid UTF-8 holding non-ASCII bytes, or behind a byte-order mark) is
// read as the same text; a write turns the whole file into GBK (with a
// comment line on top where its bytes would read as UTF-8 too).
//
// Every call goes to the disk: nothing is cached, so two IniFile objects on
// the same path see each other's writes.
#include <filesystem>
#include <string>
#include <string_view>

namespace jhc {

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path) : m_path(std::move(path)) {}

  const std::filesystem::path& path() const { return m_path; }

  // The value of key in section; defaultValue when the file, the section or
  // the key is missing. A key that is present with nothing after "=" gives
  // empty text, not the default.
  std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;

  // Sets key in section and keeps every other line of the file as it was: an
  // existing key line is replaced in place, a new key goes after the last
  // line of its section, a new section goes at the end. Creates the file
  // when it is missing (its folder must exist). The file is replaced
  // atomically. Every line gets the file's own line end (that of its first
  // line; CR LF for a new file or one without a line end), so writing the
  // same key again leaves the file as it is. False, with lastError() naming the file, when the folder is
  // missing, the file is read-only (no write permission bit) or the disk
  // refuses.
  bool write(std::string_view section, std::string_view key, std::string_view value);

  // GBK text of the last failed write, empty after a successful one.
  const std::string& lastError() const { return m_lastError; }

 private:
  std::filesystem::path m_path;
  std::string m_lastError;
};

}  // namespace jhc
