// Our own pages: which page a pane or button shows (the configured address,
// else our file), where the page folder is found, and the files themselves.
#include "settings/own_pages.hpp"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>

#include "support/core_recording_desktop.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(OwnPages, TheConfiguredAddressWinsElseOurFileElseNothing) {
  TempDir pages;
  WriteFileBytes(pages / "help.htm", "<!DOCTYPE html>");
  EndpointSettings endpoints;
  endpoints.byName["HelpAnnouncementPage"] = "http://vendor.example/help.htm";
  endpoints.byName["SideAnnouncementPage"] = "";  // named, but empty: as if not named
  struct Case {
    OwnPage page;
    std::filesystem::path folder;
    std::string address;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {OwnPage::Help, pages.path(), "http://vendor.example/help.htm", {}},
      {OwnPage::Help, {}, "http://vendor.example/help.htm", {}},
      {OwnPage::Notice, pages.path(), "", {}},  // no notice.htm in the folder
      {OwnPage::Chat, {}, "", {}},
  };
  for (const Case& c : cases) {
    const PageSource source = ChoosePage(endpoints, c.page, c.folder);
    EXPECT_EQ(source.address, c.address);
    EXPECT_EQ(source.file, c.file);
  }
  WriteFileBytes(pages / "notice.htm", "<!DOCTYPE html>");
  const PageSource notice = ChoosePage(endpoints, OwnPage::Notice, pages.path());
  EXPECT_EQ(notice.address, "");
  EXPECT_EQ(notice.file, pages / "notice.htm");
}

TEST(OwnPages, OpenPageOpensTheAddressOrTheLocalFileAndNothingElse) {
  TempDir pages;
  WriteFileBytes(pages / "chat.htm", "<!DOCTYPE html>");
  RecordingDesktop desktop;
  EXPECT_TRUE(OpenPage(desktop, {"http://vendor.example/chat.htm", {}}));
  EXPECT_TRUE(OpenPage(desktop, {"", pages / "chat.htm"}));
  EXPECT_FALSE(OpenPage(desktop, {}));
  // A configured address goes through the address check; our file is not tried instead.
  EXPECT_FALSE(OpenPage(desktop, {"javascript:alert(1)", {}}));
  EXPECT_EQ(desktop.openedAddresses(), std::vector<std::string>{"http://vendor.example/chat.htm"});
  EXPECT_EQ(desktop.openedFiles(), std::vector<std::string>{(pages / "chat.htm").string()});
}

TEST(OwnPages, TheInstalledFolderBesideTheProgramComesBeforeTheSourceTree) {
  TempDir root;
  const std::filesystem::path bin = root / "usr" / "bin";
  const std::filesystem::path installed = root / "usr" / "share" / "juhuocang" / "pages";
  const std::filesystem::path source = root / "src" / "share" / "pages";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(installed);
  std::filesystem::create_directories(source);
  WriteFileBytes(source / "help.htm", "x");
  EXPECT_EQ(ResolveOwnPagesFolder(bin, source), source);  // an installed folder without the help page
  WriteFileBytes(installed / "help.htm", "x");
  EXPECT_EQ(ResolveOwnPagesFolder(bin, source), installed);
  EXPECT_EQ(ResolveOwnPagesFolder({}, source), source);
  std::filesystem::remove_all(root / "src");
  std::filesystem::remove_all(root / "usr" / "share");
  EXPECT_EQ(ResolveOwnPagesFolder(bin, source), std::filesystem::path());
}

bool IsUtf8(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* utf8 = ucnv_open("UTF-8", &status);
  ucnv_setToUCallBack(utf8, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::u16string out(bytes.size() + 1, u'\0');
  ucnv_toUChars(utf8, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), bytes.data(),
                static_cast<int32_t>(bytes.size()), &status);
  ucnv_close(utf8);
  return U_SUCCESS(status);
}

// A program run from the build tree, as this test is, shows the source tree's pages.
TEST(OwnPages, EveryPageIsInTheSourceTreeAsUtf8HtmlThatSaysSo) {
  const std::filesystem::path folder = OwnPagesFolder();
  EXPECT_EQ(folder, std::filesystem::path(JHC_SOURCE_DIR) / "share" / "pages");
  for (const OwnPageEntry& entry : OwnPageTable()) {
    SCOPED_TRACE(entry.fileName);
    const std::string page = ReadFileBytes(folder / entry.fileName);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.substr(0, 400).find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_TRUE(IsUtf8(page));
    EXPECT_EQ(OwnPageEntryOf(entry.page).fileName, entry.fileName);
  }
}

// The pages speak to the seller: none of them tells how the program is set
// up by the one who gives it out (the names of the start-up configuration).
TEST(OwnPages, NoPageSpeaksOfTheStartUpConfigurationsKeys) {
  const std::filesystem::path folder = OwnPagesFolder();
  for (const OwnPageEntry& entry : OwnPageTable()) {
    const std::string page = ReadFileBytes(folder / entry.fileName);
    EXPECT_EQ(page.find("[Endpoints]"), std::string::npos) << entry.fileName;
    for (const OwnPageEntry& key : OwnPageTable())
      EXPECT_EQ(page.find(key.endpointName), std::string::npos) << entry.fileName << " names " << key.endpointName;
  }
  const std::string chat = ReadFileBytes(folder / OwnPageEntryOf(OwnPage::Chat).fileName);
  EXPECT_EQ(chat.find("startup.ini"), std::string::npos);
}

}  // namespace
}  // namespace jhc
