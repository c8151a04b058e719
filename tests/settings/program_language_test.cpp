// Where the programs find the catalogue of their own texts, and that the
// catalogue the build compiles is found and read.
#include "settings/program_language.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// ResolveCatalogueFile gets the program's folder, the build tree's locale folder and the language,
// and returns an empty path when there is nothing to load.
TEST(ProgramLanguage, TheInstalledCatalogueComesBeforeTheBuildTreesAndEnglishNeedsNone) {
  TempDir dir;
  const std::filesystem::path prefix = dir / "prefix";
  const std::filesystem::path installed = prefix / "share/locale/zh_CN/LC_MESSAGES/juhuocang.mo";
  const std::filesystem::path buildLocale = dir / "build/locale";
  const std::filesystem::path built = buildLocale / "zh_CN/LC_MESSAGES/juhuocang.mo";
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::create_directories(built.parent_path());
  // Resolving goes by the file being there, so its content need not be a real catalogue.
  WriteFileBytes(built, "x");

  // Only the build tree's: a program run from its build tree.
  EXPECT_EQ(ResolveCatalogueFile(dir / "build/src/cli", buildLocale, UiLanguage::Chinese), built);
  // The installed folders exist already but hold no catalogue, so the build tree's file is still
  // the one found.
  EXPECT_EQ(ResolveCatalogueFile(prefix / "bin", buildLocale, UiLanguage::Chinese), built);
  WriteFileBytes(installed, "x");
  // The built file is still in place, which makes this a test of precedence.
  EXPECT_EQ(ResolveCatalogueFile(prefix / "bin", buildLocale, UiLanguage::Chinese), installed);
  EXPECT_EQ(ResolveCatalogueFile(prefix / "bin", {}, UiLanguage::Chinese), installed);
  // Both catalogues exist here and English still gets none, as the texts are keyed by their
  // English wording.
  EXPECT_EQ(ResolveCatalogueFile(prefix / "bin", buildLocale, UiLanguage::English), std::filesystem::path());
  EXPECT_EQ(ResolveCatalogueFile(dir / "elsewhere/bin", dir / "no-locale", UiLanguage::Chinese),
            std::filesystem::path());
  EXPECT_EQ(ResolveCatalogueFile({}, {}, UiLanguage::Chinese), std::filesystem::path());
}

TEST(ProgramLanguage, TheBuiltCatalogueTranslatesTheUsageLine) {
  // The path is joined by literal concatenation, so JHC_BINARY_DIR must be defined as a string
  // literal.
  const std::filesystem::path file = ResolveCatalogueFile({}, JHC_BINARY_DIR "/locale", UiLanguage::Chinese);
  ASSERT_FALSE(file.empty()) << "the build compiles po/zh_CN.po into " JHC_BINARY_DIR "/locale";
  const auto catalog = MessageCatalog::Load(file);
  ASSERT_TRUE(catalog.has_value());
  const std::string* usage = catalog->find("Usage: juhuocang [-c FILE] [-d DIR]");
  ASSERT_NE(usage, nullptr);
  // A catalogue that hands the key back would not count as translated, yet the command and its
  // first option must stay as they are typed.
  EXPECT_NE(*usage, "Usage: juhuocang [-c FILE] [-d DIR]");
  EXPECT_NE(usage->find("juhuocang [-c"), std::string::npos);
}

}  // namespace
}  // namespace jhc
