/*
 * Runs regular expressions over GBK byte strings, in VBScript or Perl syntax, and checks what they
 * find, capture and replace. A matcher is used in a fixed order: create() compiles the pattern,
 * execute() runs it and stores the result, and the counts and texts are then read from that result
 * by numbers starting at 1. The free functions give back matches as positions, so reading a group
 * needs the same subject again, while the scanner keeps its subject itself. Compiled patterns are
 * shared between matchers, so options and threads are tested for mixing them up. The last test
 * collects the texts between two markers.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "text/all_texts_between.hpp"
#include "text/codepage.hpp"
#include "text/pattern_matcher.hpp"

namespace jhc {
namespace {

TEST(PatternMatcher, GroupsHoldingCutCharactersComeBackByteForByte) {
  // A lone lead byte, an invalid pair and a lone 0x80 must survive the decode.
  const std::string subjects[] = {"id=ab\xD6", "id=\xD6x;", "id=\x80\xFF\xFE;", "id=中\xB0;"};
  for (const std::string& s : subjects) {
    PatternMatcher m;
    ASSERT_TRUE(m.create("id=([^;]*)"));
    ASSERT_EQ(m.execute(s), 1) << s;
    // The expected group runs from behind "id=" to the ";" or, where there is none, to the end. A
    // plain byte search for ";" is enough: 0x3B is below 0x40, so it cannot be the second byte of
    // a GBK character.
    EXPECT_EQ(m.groupText(1, 1), s.substr(3, s.find(';') == std::string::npos ? std::string::npos : s.find(';') - 3));
  }
}

TEST(PatternMatcher, LosslessDecodeRoundTripsRandomBytes) {
  // The fixed seed gives the same bytes on every run with the same library, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  // The distribution is over int because the standard does not define it for char types; the cast
  // below brings the value back to one byte.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::string s;
    for (int i = 0; i < 64; ++i) s += static_cast<char>(byte(rng));
    ASSERT_EQ(EncodeGbkLossless(DecodeGbkLossless(s)), s);
  }
}

TEST(PatternMatcher, ExecuteCountsGroupsAndOptions) {
  PatternMatcher m;
  ASSERT_TRUE(m.create("\"pid\":\"(\\d+)\",\"vid\":\"(\\d+)\""));
  const std::string json = "{\"pid\":\"20000\",\"vid\":\"3\"},{\"PID\":\"1627207\",\"vid\":\"28341\"}";
  EXPECT_EQ(m.execute(json), 2);
  EXPECT_EQ(m.count(), 2);
  EXPECT_EQ(m.groupCount(), 2);
  EXPECT_EQ(m.groupText(2, 1), "1627207") << "ignore case is the default";
  EXPECT_EQ(m.groupText(2, 2), "28341");
  EXPECT_EQ(m.matchText(1), "\"pid\":\"20000\",\"vid\":\"3\"");
  // A match or group number past the end gives an empty text rather than an error, so a caller
  // cannot tell it from a group that matched nothing.
  EXPECT_EQ(m.groupText(3, 1), "");
  EXPECT_EQ(m.groupText(1, 3), "");

  // Calling create() again on the same object replaces pattern and options together. Without
  // global, the search ends after the first match.
  ASSERT_TRUE(m.create("pid", Case::Sensitive, true, /*global=*/false));
  EXPECT_EQ(m.execute(json), 1);
  ASSERT_TRUE(m.create("pid", Case::Sensitive, true, true));
  EXPECT_EQ(m.execute(json), 1) << "case matters when asked";

  ASSERT_TRUE(m.create("^b", Case::Ignore, /*multiline=*/true));
  EXPECT_EQ(m.execute("a\nb"), 1);
  ASSERT_TRUE(m.create("^b", Case::Ignore, /*multiline=*/false));
  EXPECT_EQ(m.execute("a\nb"), 0);

  // After release() the matcher can still be called: it has an empty pattern and finds nothing.
  m.release();
  EXPECT_EQ(m.pattern(), "");
  EXPECT_EQ(m.execute("x"), 0);
  // A pattern that does not compile is reported by the return value, so create() has to be checked
  // before execute().
  EXPECT_FALSE(m.create("(unclosed"));
}

TEST(PatternMatcher, SpeaksVbScriptNotBoostExtensions) {
  PatternMatcher m;
  // "\<" and "\>" are the characters, not word boundaries.
  ASSERT_TRUE(m.create("\\<b\\>(.*?)\\</b\\>"));
  ASSERT_EQ(m.execute("x<b>bold</b>"), 1);
  EXPECT_EQ(m.groupText(1, 1), "bold");
  // "." does not cross a line feed.
  EXPECT_EQ(m.execute("<b>two\nlines</b>"), 0);
  // A brace that is not a quantifier is a literal.
  ASSERT_TRUE(m.create("\\{\"a\":(\\d{1,3})}"));
  // The same pattern has both kinds of brace: "{1,3}" counts digits, while the last "}" is just a
  // character of the subject.
  ASSERT_EQ(m.execute("{\"a\":12}"), 1);
  EXPECT_EQ(m.groupText(1, 1), "12");
  ASSERT_TRUE(m.create("{\"b\":(\\d+)}"));
  ASSERT_EQ(m.execute("{\"b\":7}"), 1);
  EXPECT_EQ(m.groupText(1, 1), "7");
  // \uXXXX names a character.
  ASSERT_TRUE(m.create("\\u4E2D(.)"));
  ASSERT_EQ(m.execute("中国"), 1);
  // The dot takes the whole two-byte character. Matching on raw bytes would capture half of it.
  EXPECT_EQ(m.groupText(1, 1), "国");
}

TEST(PatternMatcher, ReplaceUsesVbScriptCodes) {
  PatternMatcher m;
  ASSERT_TRUE(m.create("<a href=\"([^\"]*)\">(.*?)</a>"));
  // In the replacement "$1" and "$2" are groups and "$$" is one dollar sign. The backslash and the
  // "n" are two ordinary characters and come out unchanged, not as a line feed.
  EXPECT_EQ(m.replace("x<a href=\"u\">t</a>y<a href=\"v\">s</a>", "[$2|$1|$$|\\n]"), "x[t|u|$|\\n]y[s|v|$|\\n]");
  ASSERT_TRUE(m.create("b", Case::Ignore, true, /*global=*/false));
  // "$&" is the whole match. Without global the second "b" stays as it is.
  EXPECT_EQ(m.replace("abcb", "($&)"), "a(b)cb");
}

TEST(PatternMatcher, CopiesShareTheLastResult) {
  PatternMatcher m;
  ASSERT_TRUE(m.create("(\\d)"));
  m.execute("1 2 3");
  PatternMatcher copy = m;
  // The copy has run nothing itself; count and groups come from the execute() before it was made.
  EXPECT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.groupText(3, 1), "3");
  EXPECT_EQ(copy.pattern(), "(\\d)");
}

TEST(PatternMatcher, PerlSyntaxWithDotAll) {
  PatternOptions o;
  o.syntax = PatternSyntax::Perl;
  o.dotMatchesNewline = true;
  auto found = MatchAll("<a>1\n</a><a>2</a>", "<a>(.*?)</a>", o);
  ASSERT_EQ(found.size(), 2u);
  // The subject is handed in again and must be the one that was searched, as the match is read out
  // of it.
  EXPECT_EQ(MatchGroupText("<a>1\n</a><a>2</a>", found[0], 1), "1\n");
}

TEST(PatternMatcher, MultilineLinesEndAndStartOnlyAtALineFeed) {
  struct EndCase {
    const char* pattern;
    const char* subject;
    bool multiline;
    int count;
  };
  // Take "(\d+)$" on "1\n22\r\n333": "1" stands before a line feed and "333" at the end of the
  // text, but "22" is followed by "\r", which belongs to its line. That makes two matches.
  const EndCase cases[] = {
      {"a$", "a\r\nb", true, 0},  // "\r" is part of the line
      {"a\r$", "a\r\nb", true, 1},    {"a$", "a\nb", true, 1},
      {"b$", "a\nb", true, 1},  // the end of the text ends a line too
      {"^b$", "a\r\nb\r\n", true, 0}, {"(\\d+)$", "1\n22\r\n333", true, 2},
      {"[$]", "a$b", true, 1},  // inside a class "$" is the character
      {"\\$", "a$b", true, 1},        {"a$", "a\nb", false, 0},
      {"^b", "a\rb", true, 0},  // nor does a line start after "\r"
      {"^b", "a\r\nb", true, 1},      {"^a", "a", true, 1},
      {"[^a]b", "ab cb", true, 1},  // a class's "^" still negates
  };
  for (const EndCase& c : cases) {
    PatternMatcher m;
    ASSERT_TRUE(m.create(c.pattern, Case::Ignore, c.multiline)) << c.pattern;
    // PrintToString writes control characters as escapes, so a failure shows where the "\r" and
    // "\n" were.
    EXPECT_EQ(m.execute(c.subject), c.count) << c.pattern << " on " << ::testing::PrintToString(std::string(c.subject));
  }
}

TEST(PatternMatcher, SamePatternWithOtherOptionsIsCompiledApart) {
  // Compiled patterns are shared: each option must still give its own pattern.
  struct OptionCase {
    PatternOptions options;
    int count;
  };
  PatternOptions sensitive;
  sensitive.letterCase = Case::Sensitive;
  PatternOptions single;
  single.global = false;
  PatternOptions dotAll;
  dotAll.dotMatchesNewline = true;
  PatternOptions perl;
  perl.syntax = PatternSyntax::Perl;
  PatternOptions perlDotAll = perl;
  perlDotAll.dotMatchesNewline = true;
  PatternOptions oneLine;
  oneLine.multiline = false;
  // The subject below has "ab", "AB" and an "a" and "b" split by a line feed. Ignoring case finds
  // the first two, respecting it finds one, and a dot that crosses lines adds the third.
  const OptionCase cases[] = {
      {PatternOptions{}, 2}, {sensitive, 1}, {single, 1}, {dotAll, 3}, {perl, 2}, {perlDotAll, 3}, {oneLine, 1},
  };
  const std::string subject = "ab\nAB\na\nb";
  // The second round asks for patterns that were compiled in the first, so a compiled pattern
  // handed out for the wrong options would show here.
  for (int round = 0; round < 2; ++round) {
    for (const OptionCase& c : cases) {
      PatternMatcher m;
      ASSERT_TRUE(m.create(c.options.multiline ? "a.?b$" : "^a.?b", c.options));
      EXPECT_EQ(m.execute(subject), c.count) << "round " << round << ", case " << (&c - cases);
    }
  }
}

TEST(PatternMatcher, SharedPatternsAcrossThreads) {
  // Workers create and run the same patterns at once; each sees its own results.
  const std::string subject = "<i>1</i><i>22</i><i>333</i>";
  std::vector<std::thread> threads;
  // Each thread writes its own element, so no lock is needed. With vector<bool> this would not
  // hold, as its elements can share a byte.
  std::vector<int> wrong(6, 0);
  for (int t = 0; t < 6; ++t) {
    // The thread number is captured by value because the loop goes on changing it; the subject and
    // the counters are shared by reference.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        PatternMatcher m;
        // The digit count goes round 1, 2, 3, shifted by the thread number, so threads 0 and 3 ask
        // for the same pattern at the same step while 1 and 2 ask for others. The subject holds
        // exactly one number of each length.
        const std::string pattern = "<i>(\\d{" + std::to_string(1 + (i + t) % 3) + "})</i>";
        PatternOptions o;
        o.syntax = (i % 2) ? PatternSyntax::Perl : PatternSyntax::VbScript;
        if (!m.create(pattern, o) || m.execute(subject) != 1 ||
            m.groupText(1, 1).size() != static_cast<std::size_t>(1 + (i + t) % 3))
          ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  // The counters may be read only after the joins, which also keep the subject alive for as long
  // as the workers use it.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(6, 0));
}

TEST(PatternMatcher, PerlPatternsReportWhyTheyFoundNothing) {
  PatternOptions o;
  o.syntax = PatternSyntax::Perl;
  const MatchAllResult bad = MatchAllReportingErrors("x", "(unclosed", o);
  EXPECT_TRUE(bad.matches.empty());
  // A failed compile and a search without matches both give an empty list; the error text is what
  // tells them apart.
  EXPECT_FALSE(bad.error.empty());
  const MatchAllResult none = MatchAllReportingErrors("x", "y", o);
  EXPECT_TRUE(none.matches.empty());
  EXPECT_EQ(none.error, "");
  // Catastrophic backtracking ends in an error, not in silence.
  const MatchAllResult heavy = MatchAllReportingErrors(std::string(40, 'a') + "!", "(a+)+$", o);
  EXPECT_TRUE(heavy.matches.empty());
  EXPECT_FALSE(heavy.error.empty());
  // After an empty match a non-empty one at the same place comes next, as in Perl.
  const std::string s = "ab";
  const MatchAllResult empty = MatchAllReportingErrors(s, "x*|b", o);
  // The four matches are an empty one at 0, an empty one at 1, the "b" at 1 and an empty one at 2.
  // At 0 no non-empty match follows, because "a" fits neither branch.
  ASSERT_EQ(empty.matches.size(), 4u);
  EXPECT_EQ(empty.matches[1].offset, 1u);
  EXPECT_EQ(MatchGroupText(s, empty.matches[2], 0), "b");
  EXPECT_EQ(empty.matches[3].offset, 2u);
}

TEST(MatchScanner, KeepsItsSubjectAndGivesPositions) {
  MatchScanner s;
  ASSERT_TRUE(s.create("xx<i>a</i><i>bb</i>", "<i>(.*?)</i>"));
  EXPECT_EQ(s.count(), 2);
  long pos = 0;
  EXPECT_EQ(s.groupText(2, 1, &pos), "bb");
  // Positions count bytes from 0, unlike the match and group numbers: "xx", "<i>a</i>" and "<i>"
  // take up 2 + 8 + 3 = 13.
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(s.matchText(1, &pos), "<i>a</i>");
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(s.replace("-"), "xx--");
  // create() also replaces the subject. It succeeds although nothing matches, so success says the
  // pattern compiled and count() says what was found.
  ASSERT_TRUE(s.create("<I>A</I>", "<i>(.*?)</i>", Case::Sensitive));
  EXPECT_EQ(s.count(), 0);
}

TEST(AllTextsBetween, LinesPlusLiteralDotPatternAndOptions) {
  std::vector<std::string> out;
  // Case is ignored by default, so the "B" pair counts. The fourth text holds a line feed, which
  // the match does not cross.
  EXPECT_EQ(AllTextsBetween("<b>1</b>\n<b>2</b>\n<B>3</B>\n<b>4\n</b>", "<b>", "</b>", out), 3);
  EXPECT_EQ(out, (std::vector<std::string>{"1", "2", "3"}));

  // Read as a quantifier, "a+b=" would not match the "+" in the text, and "aab=2" has no ";" after
  // it, so the count would be 0.
  EXPECT_EQ(AllTextsBetween("a+b=1; aab=2", "a+b=", ";", out), 1) << "\"+\" is literal";
  EXPECT_EQ(out, std::vector<std::string>{"1"});
  EXPECT_EQ(AllTextsBetween("x.y=1;xzy=2;", "x.y=", ";", out), 2) << "\".\" is a pattern";

  AllTextsOptions o;
  o.maxLength = 2;
  o.prefix = "http:";
  o.suffix = "_s";
  // The length limit is on the text between the markers, before prefix and suffix are added: "abc"
  // is dropped for its three characters, while "ab" grows to "http:ab_s" and stays.
  EXPECT_EQ(AllTextsBetween("<ab><abc><c>", "<", ">", out, o), 2);
  EXPECT_EQ(out, (std::vector<std::string>{"http:ab_s", "http:c_s"}));
  // Assigning an empty value puts the options back to their defaults, so the length limit, prefix
  // and suffix do not carry over.
  o = {};
  o.includeLeft = o.includeRight = true;
  EXPECT_EQ(AllTextsBetween("<?>", "<", ">", out, o), 1);
  EXPECT_EQ(out, std::vector<std::string>{"<?>"});
  // Other pattern characters keep their meaning: "[" opens a class.
  EXPECT_EQ(AllTextsBetween("[ab]", "[", "]", out), 0);
  EXPECT_EQ(AllTextsBetween("nothing", "[", "]", out), 0);
  EXPECT_TRUE(out.empty()) << "the list starts empty on every call";
}

}  // namespace
}  // namespace jhc
