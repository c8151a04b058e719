// fuzz-runs: 2000
// The marker extractors and replacements over hostile texts and markers:
// whatever they return is a piece of the text (or built from the markers as
// documented), found at a character boundary.
#include <cstdint>
#include <string>

#include "support/fuzz_support.hpp"
#include "text/all_texts_between.hpp"
#include "text/gbk.hpp"
#include "text/md5_hex.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

using namespace jhc;

namespace {

// True when piece occurs in text starting at a character boundary.
bool OccursAtBoundary(std::string_view text, std::string_view piece) {
  // A hit at offset 0 counts as found; npos is the one value that means no match.
  return FindGbk(text, piece) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // parts[0] to parts[4] are read below with no size test, so SplitParts has to give five entries
  // even for empty input.
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 5);
  const std::string& text = parts[0];
  const std::string& left = parts[1];
  const std::string& right = parts[2];
  const std::string& flags = parts[3];
  const std::string& replacement = parts[4];
  // One byte steers the numeric options of the calls below, so they vary together: bit 0, for
  // example, picks the letter case for TextBetweenFrom and also moves the start for InStr.
  const unsigned bits = flags.empty() ? 0u : static_cast<unsigned char>(flags[0]);
  if (left.size() > 256 || right.size() > 256) return 0;

  for (const Case letterCase : {Case::Ignore, Case::Sensitive}) {
    const std::string between = TextBetween(text, left, right, letterCase);
    // An empty result can mean a missing marker or nothing between the two, so there is nothing to
    // compare.
    if (!between.empty()) {
      if (letterCase == Case::Sensitive) {
        // The markers are expanded first because the rebuilt string is searched for in the raw
        // text, which must hold them in that form.
        const std::string l = ExpandQuotePlaceholder(left);
        const std::string r = ExpandQuotePlaceholder(right);
        fuzz::Check(OccursAtBoundary(text, l + between + r), "TextBetween's text is not between its markers", text);
      } else {
        // When case is ignored, the markers may stand in the text with other letter case, so
        // rebuilding them would fail on a correct result. Only the inner piece is looked up.
        fuzz::Check(text.find(between) != std::string::npos, "TextBetween's text is not part of the text");
      }
    }
  }
  // Starts run from -100 to 4235 in steps of 17, so negative ones (bits 0 to 5) and ones past the
  // end of a short text both occur.
  const long start = static_cast<long>(bits) * 17 - 100;
  const std::string from = TextBetweenFrom(text, left, right, start, (bits & 1) ? Case::Ignore : Case::Sensitive);
  if (!from.empty()) fuzz::Check(text.find(from) != std::string::npos, "TextBetweenFrom's text is not in the text");

  const std::string around = TextAround(text, left, right);
  if (!around.empty()) fuzz::Check(text.find(around) != std::string::npos, "TextAround's text is not in the text");
  const std::string after = TextAfterLast(text, left);
  if (!after.empty()) {
    // The size test must come first: with a longer result the subtraction would wrap and compare
    // would throw.
    fuzz::Check(text.size() >= after.size() && text.compare(text.size() - after.size(), after.size(), after) == 0,
                "TextAfterLast is not the end of the text");
  }

  // Positions: 1-based, -1 when missing, and what they point at is the needle.
  const long at = InStr(text, left, 1 + (bits & 7), (bits & 8) ? Case::Ignore : Case::Sensitive);
  // The upper bound is one past the last byte, which leaves room for an empty needle at the end:
  // position 4 in "abc".
  fuzz::Check(at == -1 || (at >= 1 && static_cast<std::size_t>(at) <= text.size() + 1), "InStr out of range");
  if (at > 0 && !(bits & 8))
    fuzz::Check(text.compare(static_cast<std::size_t>(at - 1), left.size(), left) == 0, "InStr points elsewhere");

  std::vector<std::string> texts;
  AllTextsOptions options;
  // These two bits give 0, 16, 32 or 48. A flags byte of 0xF0 means a limit of 48, the prefix
  // "pre" and includeLeft on.
  options.maxLength = bits & 0x30;
  options.prefix = (bits & 0x40) ? std::string_view("pre") : std::string_view();
  options.includeLeft = bits & 0x80;
  const int count = AllTextsBetween(text, left, right, texts, options);
  fuzz::Check(count == static_cast<int>(texts.size()), "AllTextsBetween's count is not its list's size");
  for (const std::string& item : texts) {
    fuzz::Check(item.find('\n') == std::string::npos || left.find('\n') != std::string::npos ||
                    right.find('\n') != std::string::npos || options.prefix.find('\n') != std::string::npos,
                "AllTextsBetween crossed a line feed", item);
  }

  ReplaceOptions replaceOptions;
  // Starts run from -1 to 3, so values below the first position are tried too.
  replaceOptions.start = static_cast<long>(bits % 5) - 1;
  replaceOptions.count = (bits & 0x20) ? 1 : -1;
  replaceOptions.letterCase = (bits & 0x40) ? Case::Ignore : Case::Sensitive;
  const std::string replaced = ReplaceMany(text, {{left, replacement}, {right, left}}, replaceOptions);
  // This must hold for every start: even with start 3 the whole text comes back, not just its
  // tail.
  if (left.empty() && right.empty()) fuzz::Check(replaced == text, "empty searches changed the text");

  const std::string trimmed = Trim(text);
  fuzz::Check(text.find(trimmed) != std::string::npos, "Trim made a text that was not there");
  fuzz::Check(Trim(trimmed) == trimmed, "Trim is not idempotent", text);
  fuzz::Check(AsciiLowerGbk(AsciiUpperGbk(text)).size() == text.size(), "case change changed the length");

  const std::string md5 = Md5Hex(text);
  // The short form is the middle of the long one, hex digits 8 to 23. Testing the size first keeps
  // substr from throwing on a shorter string.
  fuzz::Check(md5.size() == 32 && Md5Hex(text, true) == md5.substr(8, 16), "Md5Hex's forms disagree");
  return 0;
}
