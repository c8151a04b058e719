#include "collect/category_props_cache.hpp"

#include "collect/pending_transfer.hpp"

#include <cctype>
#include <system_error>

#include "io/file_io.hpp"
#include "io/read_limits.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

// A strict reader of JSON syntax that only tells whether the text is one
// value and which lists the top-level object holds. Nesting is bounded, so a
// hostile answer cannot exhaust the stack.
class JsonShape {
 public:
  explicit JsonShape(std::string_view text) : m_text(text) {}

  bool categoryDefinitions() {
    skipSpace();
    if (!topObject()) return false;
    skipSpace();
    return m_at == m_text.size() && m_props && m_values;
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool topObject() {
    if (!take('{')) return false;
    skipSpace();
    if (take('}')) return true;
    while (true) {
      std::string key;
      skipSpace();
      if (!string(&key)) return false;
      skipSpace();
      if (!take(':')) return false;
      skipSpace();
      const bool isList = peek() == '[';
      if (!value(1)) return false;
      if (isList && key == "props") m_props = true;
      if (isList && key == "values") m_values = true;
      skipSpace();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool value(int depth) {
    if (depth > kMaxDepth) return false;
    switch (peek()) {
      case '{':
        return container('{', '}', depth, true);
      case '[':
        return container('[', ']', depth, false);
      case '"':
        return string(nullptr);
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool container(char open, char close, int depth, bool keyed) {
    take(open);
    skipSpace();
    if (take(close)) return true;
    while (true) {
      skipSpace();
      if (keyed) {
        if (!string(nullptr)) return false;
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
      }
      if (!value(depth + 1)) return false;
      skipSpace();
      if (take(close)) return true;
      if (!take(',')) return false;
    }
  }

  bool string(std::string* out) {
    if (!take('"')) return false;
    while (m_at < m_text.size()) {
      const auto c = static_cast<unsigned char>(m_text[m_at++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (m_at >= m_text.size()) return false;
        const char e = m_text[m_at++];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i)
            if (m_at >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[m_at++]))) return false;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
        if (out) *out += '?';
        continue;
      }
      if (out) *out += static_cast<char>(c);
    }
    return false;
  }

  bool number() {
    const std::size_t start = m_at;
    take('-');
    if (!digits()) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return m_at > start;
  }

  bool digits() {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
    return m_at > start;
  }

  bool word(std::string_view w) {
    if (m_text.substr(m_at, w.size()) != w) return false;
    m_at += w.size();
    return true;
  }

  char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
  bool take(char c) {
    if (peek() != c || m_at >= m_text.size()) return false;
    ++m_at;
    return true;
  }
  void skipSpace() {
    while (m_at < m_text.size() &&
           (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r' || m_text[m_at] == '\n'))
      ++m_at;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
  bool m_props = false;
  bool m_values = false;
};

}  // namespace

CategoryPropsCache::CategoryPropsCache(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {}

bool CategoryPropsCache::IsCacheableId(std::string_view cid) {
  if (cid.empty() || cid.size() > 20) return false;
  for (char c : cid)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::filesystem::path> CategoryPropsCache::fileFor(std::string_view cid) const {
  if (!IsCacheableId(cid)) return std::nullopt;
  return m_folder / (std::string(cid) + ".txt");
}

bool CategoryPropsCache::IsCategoryDefinitions(std::string_view answer) {
  return JsonShape(answer).categoryDefinitions();
}

std::string CategoryPropsCache::read(std::string_view cid) const {
  std::string bytes;
  // A cached answer is no longer than the service answer it came from.
  // A missing or unreadable file is no cached answer: the service is asked.
  if (auto file = fileFor(cid); !file || !ReadFileUpTo(*file, CurrentReadLimits().serviceBytes, bytes)) return {};
  if (!IsCategoryDefinitions(bytes)) return {};
  return bytes;
}

bool CategoryPropsCache::write(std::string_view cid, std::string_view answer) const {
  auto file = fileFor(cid);
  if (!file || !IsCategoryDefinitions(answer)) return false;
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  return WriteFileAtomically(*file, answer).ok();
}

std::shared_ptr<PendingTransfer> CategoryPropsCache::sharedFetch(
    std::string_view cid, const std::function<std::shared_ptr<PendingTransfer>()>& start) const {
  MutexLock lock(m_fetchesMutex);
  auto it = m_fetches.find(cid);
  // Shared while under way; once it has ended the answer is in the cache
  // (or was no definitions, and is asked for again).
  if (it != m_fetches.end() && !it->second->done()) return it->second;
  std::shared_ptr<PendingTransfer> fetch = start();
  m_fetches[std::string(cid)] = fetch;
  return fetch;
}

}  // namespace jhc
