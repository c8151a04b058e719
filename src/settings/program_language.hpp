#pragma once
// Where the programs find the catalogue of their own texts, and the start
// that installs it: share/locale beside the program's bin folder for an
// installed program (a package, or `cmake --install --prefix`), otherwise
// the catalogues compiled into the build tree.
#include <filesystem>

#include "text/message_catalog.hpp"

namespace jhc {

// PREFIX/share/locale/L/LC_MESSAGES/juhuocang.mo for a program in PREFIX/bin
// when that file is there, otherwise buildLocale/L/LC_MESSAGES/juhuocang.mo
// when that is; empty for English (no catalogue) or when neither is there.
std::filesystem::path ResolveCatalogueFile(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& buildLocale, UiLanguage language);

// The language of the environment with its catalogue installed for Tr();
// English when the environment asks for it or no catalogue is found.
UiLanguage UseEnvironmentLanguage();

}  // namespace jhc
