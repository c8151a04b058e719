// The pattern matcher over hostile patterns and subjects: whatever it is
// given, every match and group it reports lies inside the subject, the texts
// it returns are the subject's own bytes, and copies agree with the original.
#include <cstdint>
#include <string>

#include "support/fuzz_support.hpp"
#include "text/codepage.hpp"
#include "text/pattern_matcher.hpp"

using namespace jhc;

namespace {

// Counted in bytes: a pattern of 512 still runs, one of 513 ends the input before any matcher is
// built.
constexpr std::size_t kMaxPattern = 512;

// The subject must be the text given to execute, because every offset is an index into it. The
// count must not be negative, since it is converted to an unsigned size.
void CheckMatches(const PatternMatcher& matcher, std::string_view subject, int count) {
  const std::vector<PatternMatch>& matches = matcher.matches();
  fuzz::Check(count == matcher.count(), "execute and count disagree");
  fuzz::Check(static_cast<std::size_t>(count) == matches.size(), "count and matches disagree");
  std::size_t previousEnd = 0;
  for (int i = 1; i <= count; ++i) {
    const PatternMatch& m = matches[i - 1];
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. In a subject of 10 bytes, offset 8 with length 3 fails because only 2 bytes
    // remain.
    fuzz::Check(m.offset <= subject.size() && m.length <= subject.size() - m.offset, "match outside the subject");
    // Touching matches are allowed: after a match ending at 3, the next may start at 3 but not at
    // 2. An empty match leaves previousEnd at its own offset.
    fuzz::Check(m.offset >= previousEnd, "matches overlap or go backwards");
    previousEnd = m.offset + m.length;
    fuzz::Check(matcher.matchText(i) == subject.substr(m.offset, m.length), "match text is not the subject's bytes");
    fuzz::Check(MatchGroupText(subject, m, 0) == matcher.matchText(i), "group 0 is not the match");
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
      const PatternGroup& group = m.groups[g];
      // Group numbers start at 1 here because 0 stands for the whole match, so groups[0] is asked
      // for as group 1.
      const std::string text = matcher.groupText(i, static_cast<int>(g) + 1);
      // The matched flag decides, not the length, since a group can match an empty text. The
      // offset of an unmatched group is not looked at.
      if (!group.matched) {
        fuzz::Check(text.empty(), "an unmatched group has text");
        continue;
      }
      fuzz::Check(group.offset <= subject.size() && group.length <= subject.size() - group.offset,
                  "group outside the subject");
      fuzz::Check(text == subject.substr(group.offset, group.length), "group text is not the subject's bytes");
    }
  }
  // Out-of-range questions are answered with empty text, never a crash.
  fuzz::Check(matcher.matchText(0).empty() && matcher.matchText(count + 1).empty(), "match outside 1..count");
  fuzz::Check(matcher.groupText(count + 1, 1).empty(), "group of a match past the last");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 4);
  const std::string& flags = parts[0];
  const std::string& pattern = parts[1];
  const std::string& subject = parts[2];
  const std::string& replacement = parts[3];
  if (pattern.size() > kMaxPattern) return 0;

  const unsigned bits = flags.empty() ? 0u : static_cast<unsigned char>(flags[0]);
  PatternOptions options;
  // Each option has its own bit. A first byte of 5 gives a global search that ignores case in
  // VbScript syntax; an empty flags part leaves every bit off.
  options.letterCase = (bits & 1) ? Case::Ignore : Case::Sensitive;
  options.multiline = bits & 2;
  options.global = bits & 4;
  options.dotMatchesNewline = bits & 8;
  options.syntax = (bits & 16) ? PatternSyntax::Perl : PatternSyntax::VbScript;

  // The lossless decode gives back every byte sequence unchanged.
  std::vector<std::size_t> offsets;
  // There is one offset per wide character plus a closing one. If a subject of three bytes decodes
  // to two characters, offsets must hold three entries and end in 3.
  const std::wstring decoded = DecodeGbkLossless(subject, offsets);
  fuzz::Check(EncodeGbkLossless(decoded) == subject, "decode/encode changed the subject", subject);
  fuzz::Check(offsets.size() == decoded.size() + 1 && offsets.back() == subject.size(), "byte offsets wrong");

  PatternMatcher matcher;
  if (!matcher.create(pattern, options)) return 0;
  fuzz::Check(matcher.pattern() == pattern, "pattern() is not the pattern given");
  const int count = matcher.execute(subject);
  // A negative count means there are no results to check, and it must not reach the conversion in
  // CheckMatches.
  if (count < 0) return 0;
  if (!options.global) fuzz::Check(count <= 1, "a non-global execution found more than one match");
  CheckMatches(matcher, subject, count);

  // Copied after execute, so the results must travel with the copy. With no matches, both sides
  // answer matchText(1) with empty text.
  const PatternMatcher copy = matcher;
  fuzz::Check(copy.count() == matcher.count() && copy.matchText(1) == matcher.matchText(1), "copy disagrees");
  fuzz::Check(copy.groupCount() == matcher.groupCount(), "copy's group count disagrees");
  (void)matcher.replace(subject, replacement);

  // MatchAll is the same search.
  const std::vector<PatternMatch> all = MatchAll(subject, pattern, options);
  if (options.global) fuzz::Check(all.size() == static_cast<std::size_t>(count), "MatchAll and execute disagree");

  // The scanner reports positions of its texts in the kept subject.
  MatchScanner scanner;
  // The scanner is not given dotMatchesNewline or the syntax, so its count may differ from the
  // matcher's and is not compared.
  if (scanner.create(subject, pattern, options.letterCase, options.multiline, options.global)) {
    for (int i = 1; i <= scanner.count(); ++i) {
      // The start value of -2 is one the check rejects, so a call that leaves the position unset
      // is caught too.
      long position = -2;
      const std::string text = scanner.matchText(i, &position);
      fuzz::Check(position >= -1, "scanner position below -1");
      // A position of -1 is accepted without a place to compare. The cast to an unsigned index is
      // valid only behind this test.
      if (position >= 0)
        fuzz::Check(subject.compare(static_cast<std::size_t>(position), text.size(), text) == 0,
                    "scanner position does not hold its text");
    }
    (void)scanner.replace(replacement);
  }
  return 0;
}
