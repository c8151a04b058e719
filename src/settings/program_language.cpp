#include "settings/program_language.hpp"

#include <string>
#include <system_error>

#include "settings/data_folder.hpp"

namespace jhc {

std::filesystem::path ResolveCatalogueFile(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& buildLocale, UiLanguage language) {
  const std::string_view locale = CatalogueLocale(language);
  if (locale.empty()) return {};
  const std::filesystem::path relative = std::filesystem::path(locale) / "LC_MESSAGES" / "juhuocang.mo";
  std::error_code ec;
  if (!programFolder.empty()) {
    std::filesystem::path installed = (programFolder.parent_path() / "share" / "locale" / relative).lexically_normal();
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
  }
  if (!buildLocale.empty() && std::filesystem::is_regular_file(buildLocale / relative, ec))
    return buildLocale / relative;
  return {};
}

UiLanguage UseEnvironmentLanguage() {
#ifdef JHC_BUILD_LOCALE_DIR
  const std::filesystem::path buildLocale = JHC_BUILD_LOCALE_DIR;
#else
  const std::filesystem::path buildLocale;
#endif
  const UiLanguage wanted = UiLanguageFromEnvironment();
  const std::filesystem::path file = ResolveCatalogueFile(ProgramFolder(), buildLocale, wanted);
  std::optional<MessageCatalog> catalog = file.empty() ? std::nullopt : MessageCatalog::Load(file);
  const UiLanguage used = catalog ? wanted : UiLanguage::English;
  InstallMessageCatalog(std::move(catalog));
  return used;
}

}  // namespace jhc
