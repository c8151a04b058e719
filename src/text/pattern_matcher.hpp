#pragma once
// Regular expressions in the dialect of VBScript's RegExp object, over GBK
// text. Subjects are decoded losslessly, so every match and group comes back
// as the exact bytes of the subject.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

enum class PatternSyntax {
  VbScript,  // unknown escapes stand for themselves; "\<" is "<", not a word boundary
  Perl,      // Boost's Perl syntax as it stands (the listing patterns)
};

struct PatternOptions {
  bool ignoreCase = true;
  bool multiline = true;
  bool global = true;
  bool dotMatchesNewline = false;  // "." matches a line feed only when asked
  PatternSyntax syntax = PatternSyntax::VbScript;
};

struct PatternGroup {
  bool matched = false;
  std::size_t offset = 0;  // 0-based byte offset in the subject
  std::size_t length = 0;
};

struct PatternMatch {
  std::size_t offset = 0;  // 0-based byte offset in the subject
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

  bool create(std::string_view pattern, bool ignoreCase = true, bool multiline = true, bool global = true);
  bool create(std::string_view pattern, const PatternOptions& options);
  void release();
  bool isCreated() const;

  std::string pattern() const;
  std::string replace(std::string_view subject, std::string_view replacement) const;
  int execute(std::string_view subject);
  int count() const;
  std::string matchText(int i) const;            // 1-based
  std::string groupText(int i, int g) const;     // 1-based match and group
  int groupCount() const;
  // Byte offsets of the last execution's matches, for callers that cut around them.
  const std::vector<PatternMatch>& matches() const;

 private:
  struct Compiled;
  struct Result;
  std::shared_ptr<const Compiled> m_compiled;
  std::shared_ptr<const Result> m_result;
  int m_count = 0;
};

// The scanner behind AllTextsBetween: executes at create and keeps the subject.
class MatchScanner {
 public:
  bool create(std::string_view subject, std::string_view pattern, bool caseSensitive = false,
              bool multiline = true, bool global = true);
  void release();
  std::string replace(std::string_view replacement) const;
  int count() const;
  // position, when given, receives the 0-based byte position of the text.
  std::string matchText(int i, long* position = nullptr) const;
  std::string groupText(int i, int g, long* position = nullptr) const;

 private:
  PatternMatcher m_matcher;
  std::string m_subject;
  bool m_hasMatches = false;
};

// Every non-overlapping match of a pattern, in order, with its groups.
std::vector<PatternMatch> MatchAll(std::string_view subject, std::string_view pattern, const PatternOptions& options);

// The text of group g (1-based; 0 is the whole match) of a match in subject.
std::string MatchGroupText(std::string_view subject, const PatternMatch& match, int g);

// Translates a VBScript pattern to Boost's Perl syntax (exposed for tests).
std::wstring TranslateVbScriptPattern(std::wstring_view pattern, bool dotMatchesNewline);

}  // namespace jhc
