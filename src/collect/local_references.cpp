#include "collect/local_references.hpp"

#include <algorithm>
#include <cstddef>

#include "text/gbk.hpp"
#include "text/html_references.hpp"

namespace jhc {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The address a browser takes from a value: character references decoded,
// control characters and blanks cut at both ends, tabs and line breaks
// dropped everywhere.
std::string BrowserAddress(std::string_view raw) {
  std::string decoded = DecodeHtmlReferences(raw);
  std::erase_if(decoded, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
  std::size_t begin = 0;
  std::size_t end = decoded.size();
  while (begin < end && IsControlOrSpace(decoded[begin])) ++begin;
  while (end > begin && IsControlOrSpace(decoded[end - 1])) --end;
  return decoded.substr(begin, end - begin);
}

// The attributes whose value a browser or the assistant loads or opens.
constexpr std::string_view kAddressAttributes[] = {"src",      "href",   "background", "lowsrc",    "dynsrc",
                                                   "poster",   "data",   "action",     "longdesc",  "cite",
                                                   "codebase", "srcset", "formaction", "xlink:href"};

bool IsAddressAttribute(std::string_view name) {
  return std::any_of(std::begin(kAddressAttributes), std::end(kAddressAttributes),
                     [&](std::string_view a) { return EqualsNoCase(a, name); });
}

// A value's place in the text, without its quotes.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// The address candidates of a srcset ("a.jpg 1x, b.jpg 2x"): each one's
// first word.
bool AnySrcsetCandidateLocal(std::string_view value) {
  std::size_t at = 0;
  while (at <= value.size()) {
    std::size_t comma = value.find(',', at);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view candidate = value.substr(at, comma - at);
    while (!candidate.empty() && IsControlOrSpace(candidate.front())) candidate.remove_prefix(1);
    const std::size_t blank = candidate.find_first_of(" \t\r\n\f");
    if (IsLocalAddress(candidate.substr(0, blank))) return true;
    at = comma + 1;
  }
  return false;
}

// The arguments of the url()s of a style text.
std::vector<Span> StyleUrls(std::string_view css) {
  std::vector<Span> urls;
  std::size_t at = 0;
  while (at + 4 <= css.size()) {
    if (!StartsWithNoCase(css.substr(at), "url(") || (at > 0 && (IsAsciiAlpha(css[at - 1]) || css[at - 1] == '-'))) {
      at += GbkCharLength(css, at);
      continue;
    }
    std::size_t begin = at + 4;
    while (begin < css.size() && IsTagSpace(css[begin])) ++begin;
    std::string_view close = ")";
    if (css.substr(begin).starts_with("\"\"")) {
      close = "\"\"";
    } else if (begin < css.size() && (css[begin] == '"' || css[begin] == '\'')) {
      close = css.substr(begin, 1);
    }
    if (close != ")") begin += close.size();
    std::size_t end = css.find(close, begin);
    if (end == std::string_view::npos) end = css.size();
    urls.push_back({begin, end});
    at = end;
  }
  return urls;
}

class DescriptionScan {
 public:
  explicit DescriptionScan(std::string& text) : m_text(text) {}

  std::vector<std::string> run() {
    std::size_t at = 0;
    while ((at = m_text.find('<', at)) != std::string::npos) at = tag(at);
    return std::move(m_removed);
  }

 private:
  // Erases a span of the text and records it; gives the erased length.
  std::size_t remove(Span span) {
    if (span.end <= span.begin) return 0;
    m_removed.push_back(m_text.substr(span.begin, span.end - span.begin));
    m_text.erase(span.begin, span.end - span.begin);
    return span.end - span.begin;
  }

  // A tag starting at its "<"; gives where the scan goes on.
  std::size_t tag(std::size_t open) {
    std::size_t at = open + 1;
    if (at < m_text.size() && m_text[at] == '/') ++at;
    if (at >= m_text.size() || !IsAsciiAlpha(m_text[at])) return open + 1;
    const std::size_t nameBegin = at;
    while (at < m_text.size() && !IsTagSpace(m_text[at]) && m_text[at] != '>' && m_text[at] != '/')
      at += GbkCharLength(m_text, at);
    const bool isStyle = EqualsNoCase(std::string_view(m_text).substr(nameBegin, at - nameBegin), "style");
    while (at < m_text.size() && m_text[at] != '>') {
      if (IsTagSpace(m_text[at]) || m_text[at] == '/') {
        ++at;
        continue;
      }
      const std::size_t attrBegin = at;
      while (at < m_text.size() && !IsTagSpace(m_text[at]) && m_text[at] != '=' && m_text[at] != '>' &&
             m_text[at] != '/')
        at += GbkCharLength(m_text, at);
      const std::string name = m_text.substr(attrBegin, at - attrBegin);
      while (at < m_text.size() && IsTagSpace(m_text[at])) ++at;
      if (at >= m_text.size() || m_text[at] != '=') continue;
      ++at;
      while (at < m_text.size() && IsTagSpace(m_text[at])) ++at;
      const auto [value, next] = attributeValue(at);
      at = next - checkValue(name, value);
    }
    if (isStyle && at < m_text.size()) return styleElement(at + 1);
    return at;
  }

  // The value starting at `at` (quotes doubled, single, or none) and the
  // place after it.
  std::pair<Span, std::size_t> attributeValue(std::size_t at) const {
    std::string_view close;
    if (std::string_view(m_text).substr(at).starts_with("\"\"")) {
      close = "\"\"";
    } else if (at < m_text.size() && (m_text[at] == '"' || m_text[at] == '\'')) {
      close = std::string_view(m_text).substr(at, 1);
    }
    if (!close.empty()) {
      const std::size_t begin = at + close.size();
      std::size_t end = m_text.find(close, begin);
      if (end == std::string::npos) end = m_text.size();
      return {{begin, end}, std::min(m_text.size(), end + close.size())};
    }
    std::size_t end = at;
    while (end < m_text.size() && !IsTagSpace(m_text[end]) && m_text[end] != '>') end += GbkCharLength(m_text, end);
    return {{at, end}, end};
  }

  // Removes what is local in one attribute value; gives the erased length.
  std::size_t checkValue(const std::string& name, Span value) {
    const std::string_view raw = std::string_view(m_text).substr(value.begin, value.end - value.begin);
    if (EqualsNoCase(name, "style")) {
      const std::string decoded = DecodeHtmlReferences(raw);
      if (decoded == raw) return removeStyleUrls(value);
      // The references cannot be mapped back into the raw text piece by
      // piece: the whole style goes.
      for (const Span url : StyleUrls(decoded))
        if (IsLocalAddress(BrowserAddress(std::string_view(decoded).substr(url.begin, url.end - url.begin))))
          return remove(value);
      return 0;
    }
    if (!IsAddressAttribute(name)) return 0;
    const bool local = EqualsNoCase(name, "srcset") ? AnySrcsetCandidateLocal(BrowserAddress(raw))
                                                    : IsLocalAddress(BrowserAddress(raw));
    return local ? remove(value) : 0;
  }

  // The local url()s of a style text without character references, removed
  // one by one; gives the erased length.
  std::size_t removeStyleUrls(Span style) {
    const std::vector<Span> urls = StyleUrls(std::string_view(m_text).substr(style.begin, style.end - style.begin));
    std::size_t erased = 0;
    // From the last, so the places of the earlier ones hold.
    std::vector<std::string> found;
    for (auto url = urls.rbegin(); url != urls.rend(); ++url) {
      const Span at{style.begin + url->begin, style.begin + url->end};
      if (!IsLocalAddress(BrowserAddress(std::string_view(m_text).substr(at.begin, at.end - at.begin)))) continue;
      found.push_back(m_text.substr(at.begin, at.end - at.begin));
      m_text.erase(at.begin, at.end - at.begin);
      erased += at.end - at.begin;
    }
    m_removed.insert(m_removed.end(), found.rbegin(), found.rend());
    return erased;
  }

  // The text of a <style> element up to its end tag.
  std::size_t styleElement(std::size_t begin) {
    std::size_t end = begin;
    while (end < m_text.size() && !StartsWithNoCase(std::string_view(m_text).substr(end), "</style"))
      end += GbkCharLength(m_text, end);
    return end - removeStyleUrls({begin, end});
  }

  std::string& m_text;
  std::vector<std::string> m_removed;
};

}  // namespace

bool IsLocalAddress(std::string_view address) {
  if (address.empty() || address.front() == '#' || address.front() == '?') return false;
  if (address.starts_with("//")) return address.size() > 2 && address[2] == '/';
  if (IsAsciiAlpha(address.front())) {
    std::size_t i = 1;
    while (i < address.size() && (IsAsciiAlpha(address[i]) || IsAsciiDigit(address[i]) || address[i] == '+' ||
                                  address[i] == '-' || address[i] == '.'))
      ++i;
    if (i < address.size() && address[i] == ':') {
      // One letter before the colon is a drive.
      return i == 1 || EqualsNoCase(address.substr(0, i), "file");
    }
  }
  // No scheme: a path, absolute or relative, on this machine.
  return true;
}

std::vector<std::string> RemoveLocalDescriptionReferences(std::string& description) {
  return DescriptionScan(description).run();
}

std::vector<std::string> RemoveLocalWirelessReferences(std::string& wirelessDesc) {
  std::vector<std::string> removed;
  std::size_t at = 0;
  while (true) {
    std::size_t open = std::string::npos;
    for (std::size_t i = at; i + 5 <= wirelessDesc.size(); i += GbkCharLength(wirelessDesc, i))
      if (StartsWithNoCase(std::string_view(wirelessDesc).substr(i), "<img>")) {
        open = i;
        break;
      }
    if (open == std::string::npos) break;
    const std::size_t begin = open + 5;
    std::size_t end = begin;
    while (end < wirelessDesc.size() && !StartsWithNoCase(std::string_view(wirelessDesc).substr(end), "</img>"))
      end += GbkCharLength(wirelessDesc, end);
    const std::string address = BrowserAddress(std::string_view(wirelessDesc).substr(begin, end - begin));
    if (!address.empty() && !StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
      removed.push_back(wirelessDesc.substr(begin, end - begin));
      wirelessDesc.erase(begin, end - begin);
      end = begin;
    }
    at = end;
  }
  return removed;
}

}  // namespace jhc
