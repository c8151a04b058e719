/*
 * Runs regular expressions over GBK text and reports matches as byte offsets into it. Pattern and
 * subject are decoded to one wide unit per character, matched by Boost (VBScript syntax,
 * translated first) or PCRE2 (Perl syntax), and the character indices are mapped back to bytes.
 * Compile serves compiled patterns from a process-wide cache, and Run picks the engine and reuses
 * the thread's last decoded subject. PatternMatcher needs create before execute, and its match
 * accessors read the result of the last execute. MatchScanner does both steps at once on its own
 * copy of the subject.
 */
#include "text/pattern_matcher.hpp"

#include <boost/regex.hpp>

// PCRE2 runs the Perl-syntax patterns on the same lossless decode, as 32-bit
// code units in non-UTF mode, so the surrogate escapes of stray bytes pass.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <cwctype>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "text/codepage.hpp"

namespace jhc {
namespace {

struct Pcre2CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct Pcre2MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

// One of boost and pcre is set, depending on options.syntax; Run tests pcre and otherwise
// dereferences boost.
struct PatternMatcher::Compiled {
  std::string source;
  PatternOptions options;
  std::optional<boost::wregex> boost;               // VBScript syntax
  std::unique_ptr<pcre2_code, Pcre2CodeFree> pcre;  // Perl syntax
};

// Holds its own copy of the subject because the matches are only offsets into it. execute builds a
// new Result each time, so a copied matcher keeps the one it shares.
struct PatternMatcher::Result {
  std::string subject;
  std::vector<PatternMatch> matches;
  std::string error;
};

namespace {

using Compiled = PatternMatcher::Compiled;

// The bound excludes characters outside ASCII, such as full-width digits, whatever the locale's
// iswxdigit says.
bool IsHex(wchar_t c) { return std::iswxdigit(static_cast<wint_t>(c)) != 0 && c < 0x80; }

// Whether text at i starts a valid counted quantifier "{n}", "{n,}" or "{n,m}".
bool IsQuantifier(std::wstring_view p, std::size_t i) {
  std::size_t j = i + 1;
  std::size_t digits = 0;
  while (j < p.size() && p[j] >= L'0' && p[j] <= L'9') ++j, ++digits;
  // At least one digit must follow the brace, so "{,5}" is literal text while "{2}", "{2,}" and
  // "{2,5}" are quantifiers.
  if (digits == 0) return false;
  if (j < p.size() && p[j] == L'}') return true;
  if (j >= p.size() || p[j] != L',') return false;
  ++j;
  while (j < p.size() && p[j] >= L'0' && p[j] <= L'9') ++j;
  return j < p.size() && p[j] == L'}';
}

// Escapes passed on with their backslash. Letters missing here lose it: "\A" and "\Q" come out as
// plain A and Q instead of Boost's anchor and quoting.
constexpr std::wstring_view kKeptEscapes = L"bBdDfnrsStvwW0123456789xc";
constexpr std::wstring_view kMetas = L".^$|?*+()[]{}\\-/";

struct RunOutput {
  std::vector<PatternMatch> matches;
  std::string error;
};

// Maps a match given in decoded-character indices back to subject bytes.
class MatchBuilder {
 public:
  // Keeps a reference, so offsets must outlive the builder. It needs one entry per character plus
  // one for the end: for a double-byte character between "a" and "b" the offsets are 0, 1, 3, 4,
  // and the match [1, 2) becomes offset 1, length 2.
  explicit MatchBuilder(const std::vector<std::size_t>& offsets) : m_offsets(offsets) {}
  PatternMatch match(std::size_t begin, std::size_t end) const {
    PatternMatch pm;
    pm.offset = m_offsets[begin];
    pm.length = m_offsets[end] - pm.offset;
    return pm;
  }
  PatternGroup group(std::size_t begin, std::size_t end) const {
    PatternGroup g;
    g.matched = true;
    g.offset = m_offsets[begin];
    g.length = m_offsets[end] - g.offset;
    return g;
  }

 private:
  const std::vector<std::size_t>& m_offsets;
};

RunOutput RunBoost(const boost::wregex& regex, const std::wstring& wide, const MatchBuilder& build, bool global) {
  RunOutput out;
  // Boost throws when a match grows too complex; the matches found up to then are dropped as well.
  try {
    boost::wsregex_iterator it(wide.begin(), wide.end(), regex);
    for (boost::wsregex_iterator end; it != end; ++it) {
      const boost::wsmatch& m = *it;
      const auto base = static_cast<std::size_t>(m.position(static_cast<int>(0)));
      PatternMatch pm = build.match(base, base + static_cast<std::size_t>(m.length(0)));
      for (std::size_t g = 1; g < m.size(); ++g) {
        const int gi = static_cast<int>(g);
        if (!m[gi].matched) {
          // A group that took no part still gets an entry, so group g stays at index g - 1.
          pm.groups.emplace_back();
          continue;
        }
        const auto gs = static_cast<std::size_t>(m.position(gi));
        pm.groups.push_back(build.group(gs, gs + static_cast<std::size_t>(m.length(gi))));
      }
      out.matches.push_back(std::move(pm));
      if (!global) break;
    }
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  // A subject the engine gave up on matches nothing, as with any other miss;
  // callers that report it learn why from the error.
  if (!out.error.empty()) out.matches.clear();
  return out;
}

std::string Pcre2ErrorText(int code) {
  PCRE2_UCHAR32 buffer[256];
  // A negative n, as for an unknown code, skips the loop and leaves the bare number as the text.
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
  std::string text;
  for (int i = 0; i < n; ++i) text += buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?';
  return text.empty() ? "PCRE2 error " + std::to_string(code) : text;
}

// Per-thread match context with a JIT stack large enough for long lazy
// stretches; PCRE2 objects of one thread are never used by another.
pcre2_match_context* ThreadMatchContext() {
  struct Holder {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    Holder() {
      context = pcre2_match_context_create(nullptr);
      // The stack starts at 32 KiB and may grow to 4 MiB; a match that needs more fails with an
      // error code, which RunPcre2 reports.
      stack = pcre2_jit_stack_create(std::size_t{32} * 1024, std::size_t{4} * 1024 * 1024, nullptr);
      // If either allocation failed, matching goes on with PCRE2's default stack; a null context
      // is valid for pcre2_match.
      if (context && stack) pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~Holder() {
      pcre2_jit_stack_free(stack);
      pcre2_match_context_free(context);
    }
    // A copy would free both pointers twice.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
  };
  thread_local Holder holder;
  return holder.context;
}

RunOutput RunPcre2(const pcre2_code* code, const std::wstring& wide, const MatchBuilder& build, bool global) {
  RunOutput out;
  // The 32-bit library reads 32-bit units, so each wide character is copied into one; indices in
  // units and in wide stay the same.
  const std::vector<std::uint32_t> units(wide.begin(), wide.end());
  std::unique_ptr<pcre2_match_data, Pcre2MatchDataFree> data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!data) {
    out.error = "out of memory";
    return out;
  }
  pcre2_match_context* context = ThreadMatchContext();
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(units.data());
  const std::size_t length = units.size();
  std::uint32_t groupCount = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groupCount);
  std::size_t start = 0;
  std::uint32_t flags = 0;
  // start may equal length, so an empty match at the very end is found: "x*" over "ab" gives three
  // empty matches, at 0, 1 and 2.
  while (start <= length) {
    const int rc = pcre2_match(code, subject, length, start, flags, data.get(), context);
    if (rc == PCRE2_ERROR_NOMATCH) {
      // With no flags set the search covered the whole rest of the subject, so there is nothing
      // more to find.
      if (flags == 0) break;
      // No non-empty match where the last empty one was: step over one character.
      flags = 0;
      ++start;
      continue;
    }
    if (rc < 0) {
      out.error = Pcre2ErrorText(rc);
      out.matches.clear();
      break;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
    PatternMatch pm = build.match(ov[0], ov[1]);
    for (std::uint32_t g = 1; g <= groupCount; ++g) {
      // For "(a)|(b)" on "b", group 1 is unset and gets a placeholder, while group 2 keeps its
      // place as the second entry.
      if (g >= pairs || ov[std::size_t{2} * g] == PCRE2_UNSET) {
        pm.groups.emplace_back();
        continue;
      }
      pm.groups.push_back(build.group(ov[std::size_t{2} * g], ov[std::size_t{2} * g + 1]));
    }
    out.matches.push_back(std::move(pm));
    if (!global) break;
    // After an empty match, look for a non-empty one at the same place first.
    flags = ov[0] == ov[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    // Goes on at the end of this match, so matches come in order and do not overlap; replace
    // relies on that.
    start = ov[1];
  }
  return out;
}

// The subject as the engines read it, with each character's byte offset.
struct DecodedSubject {
  std::string bytes;
  std::wstring wide;
  std::vector<std::size_t> offsets;
};

// The steps run several patterns over one text (an answer, a description),
// so the last subject decoded on this thread is decoded once.
const DecodedSubject& Decoded(std::string_view subject) {
  thread_local DecodedSubject last;
  // An empty wide is decoded each time: on first use an empty subject would equal the empty bytes,
  // yet offsets would lack the end entry that MatchBuilder reads. The returned reference holds
  // until this thread decodes another subject.
  if (last.wide.empty() || std::string_view(last.bytes) != subject) {
    last.wide = DecodeGbkLossless(subject, last.offsets);
    last.bytes.assign(subject);
  }
  return last;
}

RunOutput Run(const Compiled& compiled, std::string_view subject) {
  const DecodedSubject& decoded = Decoded(subject);
  const MatchBuilder build(decoded.offsets);
  if (compiled.pcre) return RunPcre2(compiled.pcre.get(), decoded.wide, build, compiled.options.global);
  return RunBoost(*compiled.boost, decoded.wide, build, compiled.options.global);
}

// Throws std::runtime_error with the engine's message when the pattern does not compile.
std::shared_ptr<const Compiled> CompileUncached(std::string_view pattern, const PatternOptions& o) {
  auto compiled = std::make_shared<Compiled>();
  compiled->source = std::string(pattern);
  compiled->options = o;
  // Decoded like the subject, so a double-byte character is one unit and a quantifier or class
  // applies to the whole character.
  std::wstring wide = DecodeGbkLossless(pattern);
  if (o.syntax == PatternSyntax::Perl) {
    const std::vector<std::uint32_t> units(wide.begin(), wide.end());
    std::uint32_t flags = 0;
    if (o.letterCase == Case::Ignore) flags |= PCRE2_CASELESS;
    if (o.multiline) flags |= PCRE2_MULTILINE;
    if (o.dotMatchesNewline) flags |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units.data()), units.size(), flags, &error, &errorOffset, nullptr);
    if (!code) throw std::runtime_error(Pcre2ErrorText(error));
    // Ownership passes to the smart pointer here, so the code is freed with the last user of the
    // pattern.
    compiled->pcre.reset(code);
    // Without JIT support the interpreter runs the same pattern.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return compiled;
  }
  boost::regex_constants::syntax_option_type flags = boost::regex_constants::perl;
  if (o.letterCase == Case::Ignore) flags = flags | boost::regex_constants::icase;
  // Without no_mod_m Boost would let ^ and $ match at line breaks inside the subject. In multiline
  // mode the translation writes the line anchors out itself.
  if (!o.multiline) flags = flags | boost::regex_constants::no_mod_m;
  wide = TranslateVbScriptPattern(wide, o.dotMatchesNewline, o.multiline);
  // A malformed pattern throws boost::regex_error here, which is a std::runtime_error.
  compiled->boost.emplace(wide, flags);
  return compiled;
}

// Compiled patterns by (options, pattern), shared across threads: compiled
// objects are immutable once built, and every match keeps its state apart.
class CompiledCache {
 public:
  std::shared_ptr<const Compiled> get(std::string_view pattern, const PatternOptions& o) {
    // Five option characters of fixed place come before the pattern, so two option sets cannot
    // share a key. A global pattern that ignores case, with the other flags off, starts with
    // "1-g-".
    std::string key;
    key.reserve(pattern.size() + 5);
    key += static_cast<char>('0' + static_cast<int>(o.letterCase));
    key += o.multiline ? 'm' : '-';
    key += o.global ? 'g' : '-';
    key += o.dotMatchesNewline ? 's' : '-';
    key += static_cast<char>('0' + static_cast<int>(o.syntax));
    key.append(pattern);
    {
      std::shared_lock lock(m_mutex);
      auto it = m_entries.find(key);
      if (it != m_entries.end()) return it->second;
    }
    // Compiled without holding the lock, so a slow pattern does not block other threads. A pattern
    // that throws is not stored and is compiled again on the next call.
    std::shared_ptr<const Compiled> compiled = CompileUncached(pattern, o);
    std::unique_lock lock(m_mutex);
    // Callers that build patterns from page text could grow the cache without
    // end; starting over keeps it bounded while the patterns in use stay alive.
    if (m_entries.size() >= kMaxEntries) m_entries.clear();
    // If another thread stored the same key meanwhile, try_emplace keeps that entry and this copy
    // is dropped, so both callers share one object.
    return m_entries.try_emplace(std::move(key), std::move(compiled)).first->second;
  }

 private:
  static constexpr std::size_t kMaxEntries = 2048;
  std::shared_mutex m_mutex;
  std::unordered_map<std::string, std::shared_ptr<const Compiled>> m_entries;
};

std::shared_ptr<const Compiled> Compile(std::string_view pattern, const PatternOptions& o) {
  static CompiledCache cache;
  return cache.get(pattern, o);
}

}  // namespace

// Rewrites the pattern in one pass, tracking whether it is inside a class or a counted quantifier.
// With both flags off, "a.b{x}" becomes "a[^\n]b\{x\}".
std::wstring TranslateVbScriptPattern(std::wstring_view p, bool dotMatchesNewline, bool multiline) {
  std::wstring out;
  out.reserve(p.size() + 8);
  bool inClass = false;
  bool inQuantifier = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const wchar_t c = p[i];
    // Handled before the class test, so an escaped "]" does not close a class. A lone backslash at
    // the end is copied as it stands.
    if (c == L'\\' && i + 1 < p.size()) {
      const wchar_t e = p[++i];
      if (e == L'u' && i + 4 < p.size() && IsHex(p[i + 1]) && IsHex(p[i + 2]) && IsHex(p[i + 3]) && IsHex(p[i + 4])) {
        out += L"\\x{";
        out.append(p.substr(i + 1, 4));
        out += L'}';
        i += 4;
      } else if (kKeptEscapes.find(e) != std::wstring_view::npos || kMetas.find(e) != std::wstring_view::npos) {
        out += L'\\';
        out += e;
      } else {
        out += e;  // an escape with no meaning stands for the character itself
      }
      continue;
    }
    // Inside a class ".", "$", "^" and braces are ordinary characters and must not be rewritten.
    if (inClass) {
      if (c == L']') inClass = false;
      out += c;
      continue;
    }
    switch (c) {
      case L'[':
        inClass = true;
        out += c;
        if (i + 1 < p.size() && p[i + 1] == L'^') out += p[++i];
        // A "]" right after the opening is escaped so that it counts as a member: "[]a]" becomes
        // "[\]a]", and "[^]a]" becomes "[^\]a]".
        if (i + 1 < p.size() && p[i + 1] == L']') out += L"\\]", ++i;
        break;
      case L'.':
        // Written as a class, so the result does not depend on how the engine treats a dot; "\r"
        // matches in both forms.
        out += dotMatchesNewline ? L"[\\s\\S]" : L"[^\\n]";
        break;
      case L'$':
        // A line ends only at a line feed: "\r" before it is part of the line.
        out += multiline ? L"(?=\\n|\\z)" : L"$";
        break;
      case L'^':
        // Likewise a line starts only after a line feed.
        out += multiline ? L"(?:(?<=\\n)|\\A)" : L"^";
        break;
      case L'{':
        // A brace that starts no counted quantifier is a literal, as in VBScript.
        inQuantifier = IsQuantifier(p, i);
        out += inQuantifier ? L"{" : L"\\{";
        break;
      // Only the brace that ends a counted quantifier stays bare: "a{2}}" becomes "a{2}\}".
      case L'}':
        out += inQuantifier ? L"}" : L"\\}";
        inQuantifier = false;
        break;
      default:
        out += c;
    }
  }
  return out;
}

PatternMatcher::PatternMatcher() = default;
PatternMatcher::~PatternMatcher() = default;
PatternMatcher::PatternMatcher(const PatternMatcher&) = default;
PatternMatcher& PatternMatcher::operator=(const PatternMatcher&) = default;

// Leaves dotMatchesNewline and syntax at the defaults of PatternOptions.
bool PatternMatcher::create(std::string_view pattern, Case letterCase, bool multiline, bool global) {
  PatternOptions o;
  o.letterCase = letterCase;
  o.multiline = multiline;
  o.global = global;
  return create(pattern, o);
}

bool PatternMatcher::create(std::string_view pattern, const PatternOptions& options) {
  // Releasing first means a failed create leaves the matcher empty, not holding the earlier
  // pattern or its matches.
  release();
  try {
    m_compiled = Compile(pattern, options);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void PatternMatcher::release() {
  m_compiled.reset();
  m_result.reset();
  m_count = 0;
}

bool PatternMatcher::isCreated() const { return m_compiled != nullptr; }

std::string PatternMatcher::pattern() const { return m_compiled ? m_compiled->source : std::string(); }

// Returns the number of matches, at most 1 without the global option. Zero can also mean that no
// pattern is set or that the engine gave up; matchError tells the latter apart.
int PatternMatcher::execute(std::string_view subject) {
  if (!m_compiled) return 0;
  auto result = std::make_shared<Result>();
  result->subject = std::string(subject);
  RunOutput run = Run(*m_compiled, result->subject);
  result->matches = std::move(run.matches);
  result->error = std::move(run.error);
  m_count = static_cast<int>(result->matches.size());
  m_result = std::move(result);
  return m_count;
}

int PatternMatcher::count() const { return m_count; }

const std::string& PatternMatcher::matchError() const {
  static const std::string none;
  return m_result ? m_result->error : none;
}

const std::vector<PatternMatch>& PatternMatcher::matches() const {
  // A static empty list gives the returned reference something lasting to refer to before the
  // first execute.
  static const std::vector<PatternMatch> none;
  return m_result ? m_result->matches : none;
}

std::string PatternMatcher::matchText(int i) const {
  // Matches count from 1. An index outside the range gives an empty string, the same as an empty
  // match does.
  if (!m_result || i < 1 || i > static_cast<int>(m_result->matches.size())) return {};
  return MatchGroupText(m_result->subject, m_result->matches[static_cast<std::size_t>(i - 1)], 0);
}

std::string PatternMatcher::groupText(int i, int g) const {
  if (!m_result || i < 1 || i > static_cast<int>(m_result->matches.size())) return {};
  return MatchGroupText(m_result->subject, m_result->matches[static_cast<std::size_t>(i - 1)], g);
}

int PatternMatcher::groupCount() const {
  if (!m_result || m_result->matches.empty()) return 0;
  // The first match speaks for the rest, since unmatched groups get entries too.
  return static_cast<int>(m_result->matches.front().groups.size());
}

// Searches the given subject afresh and leaves the result of execute untouched. Without the global
// option only the first match is replaced; if the engine gives up, the subject comes back
// unchanged.
std::string PatternMatcher::replace(std::string_view subject, std::string_view replacement) const {
  if (!m_compiled) return std::string(subject);
  const std::vector<PatternMatch> found = Run(*m_compiled, subject).matches;
  std::string out;
  // Bytes of subject already dealt with; the text between this point and the next match is copied
  // unchanged.
  std::size_t copied = 0;
  for (const PatternMatch& m : found) {
    out.append(subject.substr(copied, m.offset - copied));
    // VBScript's replacement codes: $1..$99, $&, $`, $', $$; backslashes are plain.
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      const char c = replacement[i];
      // A "$" at the very end is literal. Scanning bytes is enough, as "$" lies below the range of
      // GBK trail bytes.
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        continue;
      }
      const char n = replacement[i + 1];
      if (n == '$') {
        out += '$';
        ++i;
      } else if (n == '&') {
        out.append(subject.substr(m.offset, m.length));
        ++i;
      } else if (n == '`') {
        out.append(subject.substr(0, m.offset));
        ++i;
      } else if (n == '\'') {
        out.append(subject.substr(m.offset + m.length));
        ++i;
      } else if (n >= '0' && n <= '9') {
        int g = n - '0';
        std::size_t used = 1;
        if (i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9') {
          int two = g * 10 + (replacement[i + 2] - '0');
          // Two digits count only if that group exists: with 12 groups "$12" is group 12, with 3
          // groups it is group 1 followed by "2". "$01" is group 1.
          if (two >= 1 && two <= static_cast<int>(m.groups.size())) g = two, used = 2;
        }
        if (g >= 1 && g <= static_cast<int>(m.groups.size())) {
          out.append(MatchGroupText(subject, m, g));
          i += used;
        } else {
          // Writes just the "$"; the digit follows on the next turn, so "$0" or a group the
          // pattern lacks stays in the output as written.
          out += c;
        }
      } else {
        out += c;
      }
    }
    copied = m.offset + m.length;
  }
  out.append(subject.substr(copied));
  return out;
}

// An empty list may mean no match, a pattern that does not compile, or an engine error.
std::vector<PatternMatch> MatchAll(std::string_view subject, std::string_view pattern, const PatternOptions& options) {
  return MatchAllReportingErrors(subject, pattern, options).matches;
}

// Compile and match errors both come back in the error text instead of being thrown.
// options.global still decides whether more than the first match is returned.
MatchAllResult MatchAllReportingErrors(std::string_view subject, std::string_view pattern,
                                       const PatternOptions& options) {
  std::shared_ptr<const Compiled> compiled;
  try {
    compiled = Compile(pattern, options);
  } catch (const std::exception& e) {
    return {{}, e.what()};
  }
  RunOutput run = Run(*compiled, subject);
  return {std::move(run.matches), std::move(run.error)};
}

// Group 0 is the whole match. subject must be the text the match was found in, because the offsets
// are applied to it directly.
std::string MatchGroupText(std::string_view subject, const PatternMatch& match, int g) {
  if (g == 0) return std::string(subject.substr(match.offset, match.length));
  if (g < 1 || g > static_cast<int>(match.groups.size())) return {};
  const PatternGroup& group = match.groups[static_cast<std::size_t>(g - 1)];
  return group.matched ? std::string(subject.substr(group.offset, group.length)) : std::string();
}

bool MatchScanner::create(std::string_view subject, std::string_view pattern, Case letterCase, bool multiline,
                          bool global) {
  m_subject = std::string(subject);
  // m_hasMatches records that the pattern compiled, so create can return true while count() is 0.
  m_hasMatches = m_matcher.create(pattern, letterCase, multiline, global);
  if (m_hasMatches) m_matcher.execute(m_subject);
  return m_hasMatches;
}

void MatchScanner::release() {
  m_matcher.release();
  m_subject.clear();
  m_hasMatches = false;
}

std::string MatchScanner::replace(std::string_view replacement) const {
  // Works on the stored subject without changing it, so repeated calls each start from the same
  // text.
  return m_matcher.replace(m_subject, replacement);
}

int MatchScanner::count() const { return m_hasMatches ? m_matcher.count() : 0; }

std::string MatchScanner::matchText(int i, long* offset) const {
  // The offset is a 0-based byte position, or -1 for an index out of range, which tells a missing
  // match from an empty one.
  if (offset) {
    const auto& ms = m_matcher.matches();
    *offset = (i >= 1 && i <= static_cast<int>(ms.size()))
                  ? static_cast<long>(ms[static_cast<std::size_t>(i - 1)].offset)
                  : -1;
  }
  return m_matcher.matchText(i);
}

std::string MatchScanner::groupText(int i, int g, long* offset) const {
  if (offset) {
    *offset = -1;
    const auto& ms = m_matcher.matches();
    if (i >= 1 && i <= static_cast<int>(ms.size())) {
      const PatternMatch& m = ms[static_cast<std::size_t>(i - 1)];
      // A group that took no part keeps -1, while one that captured nothing gets its position; the
      // returned text is empty for both.
      if (g >= 1 && g <= static_cast<int>(m.groups.size()) && m.groups[static_cast<std::size_t>(g - 1)].matched)
        *offset = static_cast<long>(m.groups[static_cast<std::size_t>(g - 1)].offset);
    }
  }
  return m_matcher.groupText(i, g);
}

}  // namespace jhc
