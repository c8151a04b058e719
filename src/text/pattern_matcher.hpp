#pragma once
// Regular expressions in the dialect of VBScript's RegExp object, over GBK
// text. Subjects are decoded losslessly, so every match and group comes back
// as the exact bytes of the subject. Compiled patterns are shared by every
// matcher and thread that asks for the same pattern with the same options.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/letter_case.hpp"
#include "text/text_position.hpp"

namespace jhc {

enum class PatternSyntax {
  VbScript,  // unknown escapes stand for themselves; "\<" is "<", not a word boundary
  Perl,      // Perl-compatible syntax as PCRE2 reads it (the listing patterns)
};

struct PatternOptions {
  Case letterCase = Case::Ignore;
  bool multiline = true;
  bool global = true;
  bool dotMatchesNewline = false;  // "." matches a line feed only when asked
  PatternSyntax syntax = PatternSyntax::VbScript;
};

struct PatternGroup {
  bool matched = false;
  ZeroBasedOffset offset = 0;  // in the subject's bytes
  std::size_t length = 0;
};

struct PatternMatch {
  ZeroBasedOffset offset = 0;  // in the subject's bytes
  std::size_t length = 0;
  std::vector<PatternGroup> groups;  // capture groups 1..n
};

class PatternMatcher {
 public:
  PatternMatcher();
  ~PatternMatcher();
  // Copies refer to the same compiled pattern and the same last result.
  PatternMatcher(const PatternMatcher&);
  PatternMatcher& operator=(const PatternMatcher&);

  bool create(std::string_view pattern, Case letterCase = Case::Ignore, bool multiline = true, bool global = true);
  bool create(std::string_view pattern, const PatternOptions& options);
  void release();
  bool isCreated() const;

  std::string pattern() const;
  std::string replace(std::string_view subject, std::string_view replacement) const;
  int execute(std::string_view subject);
  int count() const;
  std::string matchText(OneBasedIndex i) const;
  std::string groupText(OneBasedIndex i, OneBasedIndex g) const;
  int groupCount() const;
  // Why the last execution stopped short (the engine gave up on the subject);
  // empty when it ran to the end. Its matches are those found before.
  const std::string& matchError() const;
  // Byte offsets of the last execution's matches, for callers that cut around them.
  const std::vector<PatternMatch>& matches() const;

  // Defined in the source only; compiled patterns are shared through a cache.
  struct Compiled;

 private:
  struct Result;
  std::shared_ptr<const Compiled> m_compiled;
  std::shared_ptr<const Result> m_result;
  int m_count = 0;
};

// The scanner behind AllTextsBetween: executes at create and keeps the subject.
class MatchScanner {
 public:
  bool create(std::string_view subject, std::string_view pattern, Case letterCase = Case::Ignore, bool multiline = true,
              bool global = true);
  void release();
  std::string replace(std::string_view replacement) const;
  int count() const;
  // offset, when given, receives the 0-based byte offset of the text (-1 when absent).
  std::string matchText(OneBasedIndex i, long* offset = nullptr) const;
  std::string groupText(OneBasedIndex i, OneBasedIndex g, long* offset = nullptr) const;

 private:
  PatternMatcher m_matcher;
  std::string m_subject;
  bool m_hasMatches = false;
};

// Every non-overlapping match of a pattern, in order, with its groups.
std::vector<PatternMatch> MatchAll(std::string_view subject, std::string_view pattern, const PatternOptions& options);

struct MatchAllResult {
  std::vector<PatternMatch> matches;
  // Empty when the whole subject was searched; otherwise why the engine gave
  // up (or why the pattern does not compile), the matches before it kept.
  std::string error;
};
MatchAllResult MatchAllReportingErrors(std::string_view subject, std::string_view pattern,
                                       const PatternOptions& options);

// The text of group g (1-based; 0 is the whole match) of a match in subject.
std::string MatchGroupText(std::string_view subject, const PatternMatch& match, OneBasedIndex g);

// Translates a VBScript pattern to Boost's Perl syntax (exposed for tests).
std::wstring TranslateVbScriptPattern(std::wstring_view pattern, bool dotMatchesNewline, bool multiline);

}  // namespace jhc
