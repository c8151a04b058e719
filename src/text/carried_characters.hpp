#pragma once
// Characters GBK lacks, carried through the GBK text of the core as decimal
// character references ("&#8482;", and "&yen;" as the marketplace's pages
// write the yen sign). Every conversion into GBK writes them so, and the
// package writes them out as each cell can hold them: as the characters in
// the UTF-16 layout, as references in HTML cells, and left out of the plain
// cells of the GBK layouts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// A carried reference starting at text[at]: its length in bytes and the
// character it stands for; length 0 when none starts there. Only references
// to characters GBK lacks count: "&#60;" or "&#20013;" stand for characters
// GBK has and are text of their own.
struct CarriedCharacter {
  std::size_t length = 0;
  char32_t codePoint = 0;
};
CarriedCharacter CarriedAt(std::string_view gbk, std::size_t at);

// The first `separator` byte at or after the character boundary `from` that
// stands as a character of its own, never the ";" closing a carried
// reference; npos when there is none.
std::size_t FindSeparatorOutsideCarried(std::string_view gbk, char separator, std::size_t from = 0);

// The characters carried in a GBK text, in order, each once.
std::vector<char32_t> CarriedCharacters(std::string_view gbk);

// The text without its carried references.
std::string WithoutCarriedCharacters(std::string_view gbk);

// "U+2122 U+1F600": how the log names characters it cannot show.
std::string CodePointNames(const std::vector<char32_t>& codePoints);

// The GBK text as UTF-16LE bytes (no byte-order mark) with every carried
// reference written as its character. Bytes that are not GBK become U+FFFD.
std::string GbkToUtf16LeResolved(std::string_view gbk);

// The number of bytes the text takes in GBK once its carried characters are
// written as characters, each counted as two bytes (a double-byte character,
// as Taobao counts a title).
std::size_t GbkTitleBytes(std::string_view gbk);

// The longest prefix of at most `limit` bytes by GbkTitleBytes that ends
// between characters: never inside a double-byte character or a carried
// reference.
std::string CutGbkTitle(std::string_view gbk, std::size_t limit);

}  // namespace jhc
