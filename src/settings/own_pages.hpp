#pragma once
// The program's own pages: the help and notice panes of the main window, the
// chat page behind the header picture and the two help pages of "复制完成！".
// They are HTML files installed with the program; a page the start-up
// configuration names is used at its address instead.
#include <array>
#include <filesystem>
#include <string>

#include "core/desktop.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

enum class OwnPage { Help, Notice, Chat, WhyFailed, UploadHelp };

struct OwnPageEntry {
  OwnPage page;
  const char* endpointName;  // its [Endpoints] name
  const char* fileName;      // our own file
};
const std::array<OwnPageEntry, 5>& OwnPageTable();
const OwnPageEntry& OwnPageEntryOf(OwnPage page);

// Where a page comes from: the configured address when there is one, else
// our own file; both empty when neither is there.
struct PageSource {
  std::string address;         // GBK, as configured
  std::filesystem::path file;  // set only when address is empty
  bool empty() const { return address.empty() && file.empty(); }
};

PageSource ChoosePage(const EndpointSettings& endpoints, OwnPage page, const std::filesystem::path& ownPagesFolder);

// Opens the page with the default browser: the address through the address
// check, our own file as a local file. False when nothing was opened.
bool OpenPage(Desktop& desktop, const PageSource& page);

// The folder of our own pages: <program folder>/../share/juhuocang/pages for
// an installed program, else sourcePages (a program run from its build tree),
// each only when it holds the help page; empty when neither does.
std::filesystem::path ResolveOwnPagesFolder(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& sourcePages);
// The same for the running program and this build's source tree.
std::filesystem::path OwnPagesFolder();

}  // namespace jhc
