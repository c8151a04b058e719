#pragma once
#include <string>

namespace jhc {

// The user's desktop folder (GBK), where the default package folder goes;
// the home folder where there is no desktop.
std::string DesktopFolderGbk();

}  // namespace jhc
