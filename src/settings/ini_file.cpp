#include "settings/ini_file.hpp"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "io/file_io.hpp"
#include "io/read_limits.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/text_file_encoding.hpp"

namespace jhc {
namespace {

// A carriage return left inside a line (a file of LF line ends with stray
// CRs) is blank to names and values, as a CR LF line end would be.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) { return AsciiLowerGbk(a) == AsciiLowerGbk(b); }

struct Line {
  std::string text;  // without its line end
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string name;   // section or key name
  std::string value;  // key value, trimmed
};

Line ParseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string_view t = TrimBlanks(line.text);
  if (t.empty() || t.front() == ';') return line;
  if (t.front() == '[') {
    const std::size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Kind::Section;
      line.name = std::string(TrimBlanks(t.substr(1, close - 1)));
    }
    return line;
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = Line::Kind::Key;
  line.name = std::string(TrimBlanks(t.substr(0, eq)));
  line.value = std::string(TrimBlanks(t.substr(eq + 1)));
  return line;
}

// The comment line that keeps a GBK file from reading as UTF-8.
constexpr const char* kGbkMarkLine = "; 此文件为GBK编码";

struct Document {
  std::vector<Line> lines;
  bool crlf = true;           // the file's line end, used for every line written
  bool endsWithBreak = true;  // the last line had a line end
};

// The file keeps one line end, its own: the one of its first line (CR LF for
// a file without any). With LF ends a CR before a line feed is the line's own
// text, so writing it back gives the same bytes and the same line end is
// found in the file the next time. A file saved as UTF-8 is read as its GBK
// text, and written back as GBK.
Document Parse(const std::string& fileBytes) {
  const std::string bytes = TextFileToGbk(fileBytes);
  Document doc;
  const std::size_t firstBreak = bytes.find('\n');
  doc.crlf = firstBreak == std::string::npos || (firstBreak > 0 && bytes[firstBreak - 1] == '\r');
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool broken = end != std::string::npos;
    if (!broken) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    if (doc.crlf && broken && !text.empty() && text.back() == '\r') text.pop_back();
    doc.lines.push_back(ParseLine(std::move(text)));
    doc.endsWithBreak = broken;
    start = end + 1;
  }
  return doc;
}

// Index of the first section line named section, or nothing.
std::optional<std::size_t> FindSection(const Document& doc, std::string_view section) {
  for (std::size_t i = 0; i < doc.lines.size(); ++i)
    if (doc.lines[i].kind == Line::Kind::Section && SameName(doc.lines[i].name, section)) return i;
  return std::nullopt;
}

// The end (exclusive) of the section that starts at line index begin.
std::size_t SectionEnd(const Document& doc, std::size_t begin) {
  std::size_t i = begin + 1;
  while (i < doc.lines.size() && doc.lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

std::optional<std::size_t> FindKey(const Document& doc, std::size_t sectionLine, std::string_view key) {
  const std::size_t end = SectionEnd(doc, sectionLine);
  for (std::size_t i = sectionLine + 1; i < end; ++i)
    if (doc.lines[i].kind == Line::Kind::Key && SameName(doc.lines[i].name, key)) return i;
  return std::nullopt;
}

std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::string Serialize(const Document& doc) {
  const char* eol = doc.crlf ? "\r\n" : "\n";
  std::string out;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    out += doc.lines[i].text;
    if (i + 1 < doc.lines.size() || doc.endsWithBreak) out += eol;
  }
  // GBK text that happens to be valid UTF-8 as well would be read back as
  // UTF-8; a comment line whose GBK bytes are no UTF-8 keeps it GBK.
  if (DetectTextFileEncoding(out) == TextFileEncoding::Utf8) out = std::string(kGbkMarkLine) + eol + out;
  return out;
}

}  // namespace

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  std::string bytes;
  if (!ReadFileUpTo(m_path, CurrentReadLimits().optionsFileBytes, bytes)) return std::string(defaultValue);
  const Document doc = Parse(bytes);
  const auto s = FindSection(doc, section);
  if (!s) return std::string(defaultValue);
  const auto k = FindKey(doc, *s, key);
  if (!k) return std::string(defaultValue);
  return Unquote(doc.lines[*k].value);
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
  namespace fs = std::filesystem;
  const std::string where = PathToGbk(m_path);
  auto fail = [&](const std::string& why) {
    m_lastError = "无法写入配置文件：" + where + "（" + why + "）";
    return false;
  };
  // A line break in the value would turn into lines of their own.
  if (value.find_first_of("\r\n") != std::string_view::npos) return fail("值中含有换行");

  std::error_code ec;
  const fs::path folder = m_path.has_parent_path() ? m_path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return fail("文件夹不存在");

  std::string bytes;
  std::optional<fs::perms> mode;
  const fs::file_status status = fs::status(m_path, ec);
  if (fs::exists(status)) {
    mode = status.permissions();
    // No write bit at all is the read-only attribute; the access check covers
    // the ordinary user without permission (root passes it regardless).
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((*mode & anyWrite) == fs::perms::none || ::access(m_path.c_str(), W_OK) != 0) return fail("文件为只读");
    const FileOutcome read = ReadFileUpTo(m_path, CurrentReadLimits().optionsFileBytes, bytes);
    if (!read) return fail(read.error().tooLarge() ? "文件过大" : "文件无法读取：" + Utf8ToGbk(read.error().reason()));
  }

  Document doc = Parse(bytes);
  std::string keyLine(key);
  keyLine += '=';
  keyLine.append(value);
  if (const auto s = FindSection(doc, section)) {
    if (const auto k = FindKey(doc, *s, key)) {
      doc.lines[*k] = ParseLine(keyLine);
    } else {
      // After the last non-blank line of the section, before blank separators.
      std::size_t at = SectionEnd(doc, *s);
      while (at > *s + 1 && TrimBlanks(doc.lines[at - 1].text).empty()) --at;
      doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(keyLine));
      if (at == doc.lines.size() - 1) doc.endsWithBreak = true;
    }
  } else {
    doc.endsWithBreak = true;
    doc.lines.push_back(ParseLine("[" + std::string(section) + "]"));
    doc.lines.push_back(ParseLine(keyLine));
  }

  const FileOutcome written = WriteFileAtomically(m_path, Serialize(doc));
  if (!written) return fail(Utf8ToGbk(written.error().reason()));
  if (mode) fs::permissions(m_path, *mode, ec);
  m_lastError.clear();
  return true;
}

}  // namespace jhc
