/*
 * Cuts a fuzz input into texts, reads CSV strictly, keeps scratch files and stops the process when
 * a check fails. Fail is the common exit: the scratch functions call it themselves, and it prints
 * its detail through Escaped so that raw bytes stay out of the log. ReadStrictCsv instead returns
 * its finding in the result and leaves the decision to the caller. The scratch folder is shared by
 * the whole process and made on first use.
 */
#include "support/fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace jhc::fuzz {

// A separator at the very end adds an empty last part, and an empty input is one empty part before
// padding. Surplus parts are kept, so callers may get more than count.
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> parts;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = input.find(kPartSeparator, start);
    if (end == std::string_view::npos) {
      parts.emplace_back(input.substr(start));
      break;
    }
    parts.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() < count) parts.resize(count);
  return parts;
}

// The limit counts input bytes, not printed ones: an escaped byte takes four characters. The
// backslash is escaped as well, so a printed \x41 cannot be mistaken for the input's own text.
std::string Escaped(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

void Fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n== harness check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    const std::string shown = Escaped(detail, 2000);
    std::fprintf(stderr, "   %s\n", shown.c_str());
  }
  std::abort();
}

// Each pass of the loop reads one cell and what follows it. On an error, the rows completed so far
// stay in the result. An empty text gives no rows and no error.
StrictCsv ReadStrictCsv(std::string_view text, char separator) {
  StrictCsv csv;
  std::vector<std::string> row;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto error = [&](std::string what) {
    csv.error = what + " at byte " + std::to_string(i) + " of row " + std::to_string(csv.rows.size() + 1);
    return csv;
  };
  while (i < n) {
    std::string cell;
    if (text[i] == '"') {
      ++i;
      while (true) {
        if (i >= n) return error("quoted cell never closed");
        if (text[i] == '"') {
          // Two quotes in a row stand for one and the cell goes on; a single one closes it. The
          // quoted text "b""c" is read as b"c.
          if (i + 1 < n && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += text[i++];
      }
    } else {
      // The loop may take no byte at all, which is an empty cell: a comma followed by a line end
      // gives two of them.
      while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return error("double quote inside a bare cell");
        cell += text[i++];
      }
    }
    row.push_back(std::move(cell));
    if (i >= n) return error("row without its closing line end");
    if (text[i] == separator) {
      ++i;
      continue;
    }
    // Also catches text after a closing quote and a lone carriage return or line feed.
    if (text.compare(i, 2, "\r\n") != 0) return error("cell followed by neither separator nor line end");
    i += 2;
    csv.rows.push_back(std::move(row));
    // The row was moved from, so it is cleared to a known state before reuse.
    row.clear();
  }
  return csv;
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "jhc-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is taken from pattern only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder", pattern);
    const std::filesystem::path made(pattern);
    // The folder goes when the run ends, however many inputs it took.
    static const struct Remover {
      std::filesystem::path path;
      ~Remover() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } remover{made};
    return made;
  }();
  return folder;
}

void WriteScratchFile(const std::filesystem::path& path, std::string_view bytes) {
  // Truncating matters because names are reused: a shorter text must not keep the tail of the
  // previous one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write a scratch file", path.string());
}

MessageAnswer AnsweringDialogs::messageBox(const MessageRequest& request) {
  ++m_questions;
  return request.buttons == MessageButtons::YesNo || request.buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes
                                                                                                    : MessageAnswer::Ok;
}

}  // namespace jhc::fuzz
