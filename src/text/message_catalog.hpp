#pragma once
// The programs' own texts in the seller's language: English in the source,
// marked with Tr(), translated through a GNU gettext catalogue (po/zh_CN.po,
// compiled by msgfmt into share/locale/zh_CN/LC_MESSAGES/juhuocang.mo). The
// operation log's texts are never marked: they are the same in every locale.
//
// One catalogue serves the process. It is installed once at start, before
// any thread is started; Tr() only reads it afterwards.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace jhc {

enum class UiLanguage { English, Chinese };

// The language of the first set of LC_ALL, LC_MESSAGES and LANG (the order
// in which they decide the messages' locale): Chinese for "zh" and "zh_*",
// English for anything else or nothing set. Null means unset.
UiLanguage UiLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
UiLanguage UiLanguageFromEnvironment();

// The locale folder name of a language's catalogue ("zh_CN"); empty for
// English, which is the source's own.
std::string_view CatalogueLocale(UiLanguage language);

// The translations of one compiled catalogue (.mo): msgid -> msgstr, both
// UTF-8. A plural entry is kept under its singular msgid with its first form.
class MessageCatalog {
 public:
  // Nothing when the bytes are no catalogue (bad magic, tables outside the
  // file).
  static std::optional<MessageCatalog> Parse(std::string_view bytes);
  static std::optional<MessageCatalog> Load(const std::filesystem::path& moFile);

  // The translation of msgid, or null when the catalogue has none.
  const std::string* find(std::string_view msgid) const;
  std::size_t size() const { return m_texts.size(); }

 private:
  std::unordered_map<std::string, std::string> m_texts;
};

// Makes catalog the one Tr() reads (nothing: the source's English). The
// catalogue is kept for the life of the process, so texts returned earlier
// stay valid.
void InstallMessageCatalog(std::optional<MessageCatalog> catalog);

// The translation of msgid (UTF-8), or msgid itself. The result lives as
// long as the process.
const char* Tr(const char* msgid);

// Tr(msgid) with "%1" ... "%9" replaced by args in order (a translation may
// move them). Placeholders without an argument stay as they are.
std::string TrArgs(const char* msgid, std::initializer_list<std::string_view> args);
// The same as GBK text, for messages that carry GBK paths: the
// translation is converted, the arguments are GBK already.
std::string TrGbk(const char* msgid, std::initializer_list<std::string_view> gbkArgs = {});

// Marks a text for the catalogue where it is used later through Tr() (a
// table row); gives it back unchanged.
constexpr const char* NoTr(const char* msgid) { return msgid; }

}  // namespace jhc
