#include "text/pattern_matcher.hpp"

#include <boost/regex.hpp>

#include <cwctype>

#include "text/codepage.hpp"

namespace jhc {

struct PatternMatcher::Compiled {
  std::string source;
  PatternOptions options;
  boost::wregex regex;
};

struct PatternMatcher::Result {
  std::string subject;
  std::vector<PatternMatch> matches;
};

namespace {

bool IsHex(wchar_t c) { return std::iswxdigit(static_cast<wint_t>(c)) != 0 && c < 0x80; }

// Whether text at i starts a valid counted quantifier "{n}", "{n,}" or "{n,m}".
bool IsQuantifier(std::wstring_view p, std::size_t i) {
  std::size_t j = i + 1;
  std::size_t digits = 0;
  while (j < p.size() && p[j] >= L'0' && p[j] <= L'9') ++j, ++digits;
  if (digits == 0) return false;
  if (j < p.size() && p[j] == L'}') return true;
  if (j >= p.size() || p[j] != L',') return false;
  ++j;
  while (j < p.size() && p[j] >= L'0' && p[j] <= L'9') ++j;
  return j < p.size() && p[j] == L'}';
}

constexpr std::wstring_view kKeptEscapes = L"bBdDfnrsStvwW0123456789xc";
constexpr std::wstring_view kMetas = L".^$|?*+()[]{}\\-/";

std::vector<PatternMatch> Run(const boost::wregex& regex, std::string_view subject, bool global) {
  std::vector<std::size_t> offsets;
  const std::wstring wide = DecodeGbkLossless(subject, offsets);
  std::vector<PatternMatch> out;
  auto toMatch = [&](const boost::wsmatch& m) {
    PatternMatch pm;
    const auto base = static_cast<std::size_t>(m.position(static_cast<int>(0)));
    const auto len = static_cast<std::size_t>(m.length(0));
    pm.offset = offsets[base];
    pm.length = offsets[base + len] - pm.offset;
    for (std::size_t g = 1; g < m.size(); ++g) {
      PatternGroup group;
      if (m[static_cast<int>(g)].matched) {
        const auto gs = static_cast<std::size_t>(m.position(static_cast<int>(g)));
        const auto gl = static_cast<std::size_t>(m.length(static_cast<int>(g)));
        group.matched = true;
        group.offset = offsets[gs];
        group.length = offsets[gs + gl] - group.offset;
      }
      pm.groups.push_back(group);
    }
    return pm;
  };
  try {
    boost::wsregex_iterator it(wide.begin(), wide.end(), regex);
    for (boost::wsregex_iterator end; it != end; ++it) {
      out.push_back(toMatch(*it));
      if (!global) break;
    }
  } catch (const std::exception&) {
    // A pattern too complex for this subject matches nothing; the caller
    // finds none of its markers, as with any other miss.
    out.clear();
  }
  return out;
}

boost::wregex Compile(std::string_view pattern, const PatternOptions& o) {
  std::wstring wide = DecodeGbkLossless(pattern);
  boost::regex_constants::syntax_option_type flags = boost::regex_constants::perl;
  if (o.ignoreCase) flags = flags | boost::regex_constants::icase;
  if (!o.multiline) flags = flags | boost::regex_constants::no_mod_m;
  if (o.syntax == PatternSyntax::VbScript) {
    wide = TranslateVbScriptPattern(wide, o.dotMatchesNewline);
  } else if (o.dotMatchesNewline) {
    flags = flags | boost::regex_constants::mod_s;
  } else {
    flags = flags | boost::regex_constants::no_mod_s;
  }
  return boost::wregex(wide, flags);
}

}  // namespace

std::wstring TranslateVbScriptPattern(std::wstring_view p, bool dotMatchesNewline) {
  std::wstring out;
  out.reserve(p.size() + 8);
  bool inClass = false;
  bool inQuantifier = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const wchar_t c = p[i];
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
        if (i + 1 < p.size() && p[i + 1] == L']') out += L"\\]", ++i;
        break;
      case L'.':
        out += dotMatchesNewline ? L"[\\s\\S]" : L"[^\\n]";
        break;
      case L'{':
        // A brace that starts no counted quantifier is a literal, as in VBScript.
        inQuantifier = IsQuantifier(p, i);
        out += inQuantifier ? L"{" : L"\\{";
        break;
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

bool PatternMatcher::create(std::string_view pattern, bool ignoreCase, bool multiline, bool global) {
  PatternOptions o;
  o.ignoreCase = ignoreCase;
  o.multiline = multiline;
  o.global = global;
  return create(pattern, o);
}

bool PatternMatcher::create(std::string_view pattern, const PatternOptions& options) {
  release();
  try {
    auto compiled = std::make_shared<Compiled>();
    compiled->source = std::string(pattern);
    compiled->options = options;
    compiled->regex = Compile(pattern, options);
    m_compiled = std::move(compiled);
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

int PatternMatcher::execute(std::string_view subject) {
  if (!m_compiled) return 0;
  auto result = std::make_shared<Result>();
  result->subject = std::string(subject);
  result->matches = Run(m_compiled->regex, result->subject, m_compiled->options.global);
  m_count = static_cast<int>(result->matches.size());
  m_result = std::move(result);
  return m_count;
}

int PatternMatcher::count() const { return m_count; }

const std::vector<PatternMatch>& PatternMatcher::matches() const {
  static const std::vector<PatternMatch> none;
  return m_result ? m_result->matches : none;
}

std::string PatternMatcher::matchText(int i) const {
  if (!m_result || i < 1 || i > static_cast<int>(m_result->matches.size())) return {};
  return MatchGroupText(m_result->subject, m_result->matches[static_cast<std::size_t>(i - 1)], 0);
}

std::string PatternMatcher::groupText(int i, int g) const {
  if (!m_result || i < 1 || i > static_cast<int>(m_result->matches.size())) return {};
  return MatchGroupText(m_result->subject, m_result->matches[static_cast<std::size_t>(i - 1)], g);
}

int PatternMatcher::groupCount() const {
  if (!m_result || m_result->matches.empty()) return 0;
  return static_cast<int>(m_result->matches.front().groups.size());
}

std::string PatternMatcher::replace(std::string_view subject, std::string_view replacement) const {
  if (!m_compiled) return std::string(subject);
  const std::vector<PatternMatch> found = Run(m_compiled->regex, subject, m_compiled->options.global);
  std::string out;
  std::size_t copied = 0;
  for (const PatternMatch& m : found) {
    out.append(subject.substr(copied, m.offset - copied));
    // VBScript's replacement codes: $1..$99, $&, $`, $', $$; backslashes are plain.
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      const char c = replacement[i];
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
          if (two >= 1 && two <= static_cast<int>(m.groups.size())) g = two, used = 2;
        }
        if (g >= 1 && g <= static_cast<int>(m.groups.size())) {
          out.append(MatchGroupText(subject, m, g));
          i += used;
        } else {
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

std::vector<PatternMatch> MatchAll(std::string_view subject, std::string_view pattern, const PatternOptions& options) {
  try {
    return Run(Compile(pattern, options), subject, options.global);
  } catch (const std::exception&) {
    return {};
  }
}

std::string MatchGroupText(std::string_view subject, const PatternMatch& match, int g) {
  if (g == 0) return std::string(subject.substr(match.offset, match.length));
  if (g < 1 || g > static_cast<int>(match.groups.size())) return {};
  const PatternGroup& group = match.groups[static_cast<std::size_t>(g - 1)];
  return group.matched ? std::string(subject.substr(group.offset, group.length)) : std::string();
}

bool MatchScanner::create(std::string_view subject, std::string_view pattern, bool caseSensitive, bool multiline,
                          bool global) {
  m_subject = std::string(subject);
  m_hasMatches = m_matcher.create(pattern, !caseSensitive, multiline, global);
  if (m_hasMatches) m_matcher.execute(m_subject);
  return m_hasMatches;
}

void MatchScanner::release() {
  m_matcher.release();
  m_subject.clear();
  m_hasMatches = false;
}

std::string MatchScanner::replace(std::string_view replacement) const { return m_matcher.replace(m_subject, replacement); }

int MatchScanner::count() const { return m_hasMatches ? m_matcher.count() : 0; }

std::string MatchScanner::matchText(int i, long* position) const {
  if (position) {
    const auto& ms = m_matcher.matches();
    *position = (i >= 1 && i <= static_cast<int>(ms.size())) ? static_cast<long>(ms[static_cast<std::size_t>(i - 1)].offset) : -1;
  }
  return m_matcher.matchText(i);
}

std::string MatchScanner::groupText(int i, int g, long* position) const {
  if (position) {
    *position = -1;
    const auto& ms = m_matcher.matches();
    if (i >= 1 && i <= static_cast<int>(ms.size())) {
      const PatternMatch& m = ms[static_cast<std::size_t>(i - 1)];
      if (g >= 1 && g <= static_cast<int>(m.groups.size()) && m.groups[static_cast<std::size_t>(g - 1)].matched)
        *position = static_cast<long>(m.groups[static_cast<std::size_t>(g - 1)].offset);
    }
  }
  return m_matcher.groupText(i, g);
}

}  // namespace jhc
