/*
 * Tests the rule for which addresses may be opened, first as a plain check and then through a
 * recording desktop that keeps what it was asked to open. Files are checked against a temporary
 * folder, so their existence is real.
 */
#include "core/desktop.hpp"

#include <gtest/gtest.h>

#include "support/core_recording_desktop.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {
namespace {

TEST(DesktopOpener, OnlyHttpAndHttpsAddressesAndExistingFiles) {
  const std::pair<const char*, bool> cases[] = {{"http://item.example/item.htm?id=1", true},
                                                {"HTTPS://a.example/", true},
                                                {" http://a.example ", true},
                                                {"http://", false},
                                                {"http:///etc/passwd", false},
                                                {"file:///etc/passwd", false},
                                                {"javascript:alert(1)", false},
                                                {"/usr/bin/xterm", false},
                                                {"", false},
                                                {"http://a\n.example", false},
                                                {"ftp://a.example/", false}};
  for (const auto& [address, ok] : cases) EXPECT_EQ(IsOpenableAddress(address), ok) << address;

  RecordingDesktop desktop;
  // Blanks around the address are accepted and stripped before it is recorded, as the next check
  // shows.
  EXPECT_TRUE(desktop.openAddress(" http://a.example/x "));
  EXPECT_EQ(desktop.openedAddresses(), std::vector<std::string>{"http://a.example/x"});
  TempDir dir;
  WriteFileBytes(dir / "a.xls", "x");
  EXPECT_TRUE(desktop.openFile(PathToGbk(dir / "a.xls")));
  // A folder counts as an existing file here, so two of the four requests are recorded; the
  // missing path and the empty one are refused.
  EXPECT_TRUE(desktop.openFile(PathToGbk(dir.path())));
  EXPECT_FALSE(desktop.openFile(PathToGbk(dir / "missing.xls")));
  EXPECT_FALSE(desktop.openFile(""));
  EXPECT_EQ(desktop.openedFiles().size(), 2u);
}

}  // namespace
}  // namespace jhc::test
