#include "settings/own_pages.hpp"

#include <system_error>

#include "settings/data_folder.hpp"
#include "text/fs_path.hpp"

namespace jhc {

const std::array<OwnPageEntry, 5>& OwnPageTable() {
  static const std::array<OwnPageEntry, 5> table{{
      {OwnPage::Help, "HelpAnnouncementPage", "help.htm"},
      {OwnPage::Notice, "SideAnnouncementPage", "notice.htm"},
      {OwnPage::Chat, "VendorChatPage", "chat.htm"},
      {OwnPage::WhyFailed, "FailureHelpPage", "why-failed.htm"},
      {OwnPage::UploadHelp, "UploadHelpPage", "upload-help.htm"},
  }};
  return table;
}

const OwnPageEntry& OwnPageEntryOf(OwnPage page) { return OwnPageTable()[static_cast<std::size_t>(page)]; }

PageSource ChoosePage(const EndpointSettings& endpoints, OwnPage page, const std::filesystem::path& ownPagesFolder) {
  const OwnPageEntry& entry = OwnPageEntryOf(page);
  PageSource source;
  source.address = endpoints.value(entry.endpointName);
  if (!source.address.empty() || ownPagesFolder.empty()) return source;
  std::error_code ec;
  const std::filesystem::path file = ownPagesFolder / entry.fileName;
  if (std::filesystem::is_regular_file(file, ec)) source.file = file;
  return source;
}

bool OpenPage(Desktop& desktop, const PageSource& page) {
  if (!page.address.empty()) return desktop.openAddress(page.address);
  if (!page.file.empty()) return desktop.openFile(PathToGbk(page.file));
  return false;
}

std::filesystem::path ResolveOwnPagesFolder(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& sourcePages) {
  const auto holdsPages = [](const std::filesystem::path& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_regular_file(folder / "help.htm", ec);
  };
  if (!programFolder.empty()) {
    std::filesystem::path installed =
        (programFolder.parent_path() / "share" / "juhuocang" / "pages").lexically_normal();
    if (holdsPages(installed)) return installed;
  }
  if (holdsPages(sourcePages)) return sourcePages;
  return {};
}

std::filesystem::path OwnPagesFolder() {
#ifdef JHC_SOURCE_PAGES_DIR
  const std::filesystem::path sourcePages = JHC_SOURCE_PAGES_DIR;
#else
  const std::filesystem::path sourcePages;
#endif
  return ResolveOwnPagesFolder(ProgramFolder(), sourcePages);
}

}  // namespace jhc
