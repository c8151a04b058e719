/*
 * Loads a compiled gettext catalogue into a hash map and answers text lookups from it. Parse
 * copies the entries out of the file's bytes, InstallMessageCatalog stores the catalogue in a list
 * and then publishes its address through an atomic pointer. Tr reads that pointer and falls back
 * to the msgid when there is no catalogue or no entry. TrArgs and TrGbk fill placeholders in what
 * Tr returns.
 */
#include "text/message_catalog.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>

#include "text/codepage.hpp"

namespace jhc {
namespace {

constexpr std::uint32_t kMagic = 0x950412deU;
// Word reads little-endian, so a big-endian file shows its magic in this form and its other words
// need Swap.
constexpr std::uint32_t kMagicSwapped = 0xde120495U;

std::uint32_t Swap(std::uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00U) | ((v << 8) & 0xff0000U) | (v << 24); }

std::optional<std::uint32_t> Word(std::string_view bytes, std::size_t at, bool swapped) {
  // The first test keeps the subtraction from wrapping; adding 4 to at could overflow instead.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return swapped ? Swap(v) : v;
}

// Entry i of a string table (length, offset); nothing when it points outside.
std::optional<std::string_view> TableString(std::string_view bytes, std::uint32_t table, std::uint32_t i,
                                            bool swapped) {
  // An entry takes 8 bytes: entry 3 of a table at 28 starts at 52.
  const std::size_t at = static_cast<std::size_t>(table) + static_cast<std::size_t>(i) * 8;
  const auto length = Word(bytes, at, swapped);
  const auto offset = Word(bytes, at + 4, swapped);
  if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset < *length) return std::nullopt;
  return bytes.substr(*offset, *length);
}

// Accepts "zh", "zh_CN.UTF-8" and "zh.UTF-8" but not "zho". The tests stop at the terminator, so a
// short value is not read past its end.
bool IsChinese(const char* value) {
  return value[0] == 'z' && value[1] == 'h' && (value[2] == 0 || value[2] == '_' || value[2] == '.');
}

// Catalogues ever installed: none is freed, since Tr() hands out pointers
// into them.
std::mutex gInstallMutex;
// A list, because push_back leaves the addresses of earlier catalogues unchanged.
std::list<MessageCatalog> gCatalogs;
std::atomic<const MessageCatalog*> gCurrent{nullptr};

// One pass over text, so a "%1" inside an argument is not expanded. "%10" reads as "%1" followed
// by "0".
std::string Substitute(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += *(args.begin() + n);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

UiLanguage UiLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // An empty value counts as unset. The first set one decides alone: LC_ALL=C with LANG=zh_CN
    // gives English.
    if (value == nullptr || *value == 0) continue;
    return IsChinese(value) ? UiLanguage::Chinese : UiLanguage::English;
  }
  return UiLanguage::English;
}

UiLanguage UiLanguageFromEnvironment() {
  return UiLanguageFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string_view CatalogueLocale(UiLanguage language) {
  return language == UiLanguage::Chinese ? std::string_view("zh_CN") : std::string_view();
}

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes) {
  const auto magic = Word(bytes, 0, false);
  if (!magic || (*magic != kMagic && *magic != kMagicSwapped)) return std::nullopt;
  const bool swapped = *magic == kMagicSwapped;
  const auto count = Word(bytes, 8, swapped);
  const auto originals = Word(bytes, 12, swapped);
  const auto translations = Word(bytes, 16, swapped);
  if (!count || !originals || !translations) return std::nullopt;
  MessageCatalog catalog;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto id = TableString(bytes, *originals, i, swapped);
    const auto text = TableString(bytes, *translations, i, swapped);
    // One entry that points outside the file rejects the whole catalogue.
    if (!id || !text) return std::nullopt;
    // The header (empty msgid) is no text; a plural's forms are split by NUL.
    const std::string_view singular = id->substr(0, id->find('\0'));
    if (singular.empty()) continue;
    // emplace keeps the first entry when a msgid occurs twice.
    catalog.m_texts.emplace(std::string(singular), std::string(text->substr(0, text->find('\0'))));
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::Load(const std::filesystem::path& moFile) {
  std::ifstream in(moFile, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return Parse(bytes);
}

const std::string* MessageCatalog::find(std::string_view msgid) const {
  const auto it = m_texts.find(std::string(msgid));
  return it == m_texts.end() ? nullptr : &it->second;
}

void InstallMessageCatalog(std::optional<MessageCatalog> catalog) {
  if (!catalog) {
    gCurrent.store(nullptr);
    return;
  }
  std::lock_guard lock(gInstallMutex);
  gCatalogs.push_back(std::move(*catalog));
  // Published only after the catalogue is in the list, so a reader sees it complete.
  gCurrent.store(&gCatalogs.back());
}

const char* Tr(const char* msgid) {
  const MessageCatalog* catalog = gCurrent.load();
  if (catalog == nullptr) return msgid;
  const std::string* text = catalog->find(msgid);
  return text != nullptr ? text->c_str() : msgid;
}

std::string TrArgs(const char* msgid, std::initializer_list<std::string_view> args) {
  return Substitute(Tr(msgid), args);
}

std::string TrGbk(const char* msgid, std::initializer_list<std::string_view> gbkArgs) {
  // The translation is converted before the arguments go in, since converting them again would
  // garble them. "%" and digits lie below the GBK trail range, so the byte scan cannot hit half a
  // character.
  return Substitute(Utf8ToGbk(Tr(msgid)), gbkArgs);
}

}  // namespace jhc
