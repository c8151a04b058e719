#include "text/word_wrap.hpp"

#include <cstdint>
#include <vector>

namespace jhc {
namespace {

// One code point from utf8 at i; i moves past it. A broken sequence counts
// as one byte.
std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
  if (i + length > utf8.size()) length = 1;
  std::uint32_t cp = length == 1 ? lead : lead & (0x7fU >> length);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3fU);
  i += length;
  return cp;
}

bool IsWide(std::uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115f) || (cp >= 0x2e80 && cp <= 0x303e) || (cp >= 0x3041 && cp <= 0x33ff) ||
         (cp >= 0x3400 && cp <= 0x4dbf) || (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0xa000 && cp <= 0xa4cf) ||
         (cp >= 0xac00 && cp <= 0xd7a3) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f) ||
         (cp >= 0xff00 && cp <= 0xff60) || (cp >= 0xffe0 && cp <= 0xffe6) || (cp >= 0x20000 && cp <= 0x3fffd);
}

// Punctuation that never starts a line, and that never ends one.
bool ClosesText(std::uint32_t cp) {
  for (std::uint32_t c : {0xff0cU, 0x3002U, 0x3001U, 0xff1bU, 0xff1aU, 0xff09U, 0x300dU, 0x300fU, 0x300bU, 0xff01U,
                          0xff1fU, 0x201dU, 0x2019U})
    if (cp == c) return true;
  return false;
}
bool OpensText(std::uint32_t cp) {
  for (std::uint32_t c : {0xff08U, 0x300cU, 0x300eU, 0x300aU, 0x201cU, 0x2018U})
    if (cp == c) return true;
  return false;
}

struct Piece {
  std::string text;
  std::size_t width = 0;
  bool spaceBefore = false;  // a space separates it from the piece before
  bool lineBreak = false;    // a "\n": nothing else
};

// The pieces no line break may split: a run of narrow characters without
// spaces, or one wide character with the punctuation that holds on to it.
std::vector<Piece> Pieces(std::string_view utf8) {
  std::vector<Piece> pieces;
  bool space = false;
  bool glueNext = false;  // the last piece opened a bracket
  bool inNarrow = false;  // the last piece is a narrow run that goes on
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const std::uint32_t cp = NextCodePoint(utf8, i);
    const std::string_view bytes = utf8.substr(start, i - start);
    if (cp == '\n') {
      pieces.push_back({std::string(), 0, false, true});
      space = glueNext = inNarrow = false;
      continue;
    }
    if (cp == ' ' || cp == '\t') {
      space = !pieces.empty() && !pieces.back().lineBreak;
      glueNext = inNarrow = false;
      continue;
    }
    const bool wide = IsWide(cp);
    const bool joins = !pieces.empty() && !pieces.back().lineBreak && !space &&
                       (glueNext || (wide ? ClosesText(cp) : inNarrow) || (!wide && ClosesText(cp)));
    if (joins) {
      pieces.back().text += bytes;
      pieces.back().width += wide ? 2 : 1;
    } else {
      pieces.push_back({std::string(bytes), wide ? std::size_t{2} : std::size_t{1}, space, false});
    }
    glueNext = OpensText(cp);
    inNarrow = !wide;
    space = false;
  }
  return pieces;
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += IsWide(NextCodePoint(utf8, i)) ? 2 : 1;
  return width;
}

std::string WrapText(std::string_view utf8, std::size_t width, std::size_t indent, std::size_t firstColumn) {
  std::string out;
  std::size_t column = firstColumn;
  bool lineHasText = false;
  bool indentDue = false;  // a new line's indent, written with its first piece
  const auto newLine = [&] {
    out += '\n';
    column = indent;
    lineHasText = false;
    indentDue = true;
  };
  for (const Piece& piece : Pieces(utf8)) {
    if (piece.lineBreak) {
      newLine();
      continue;
    }
    const std::size_t gap = lineHasText && piece.spaceBefore ? 1 : 0;
    if (lineHasText && column + gap + piece.width > width) {
      newLine();
    } else if (gap > 0) {
      out += ' ';
      ++column;
    }
    if (indentDue) out.append(indent, ' ');
    indentDue = false;
    out += piece.text;
    column += piece.width;
    lineHasText = true;
  }
  out += '\n';
  return out;
}

}  // namespace jhc
