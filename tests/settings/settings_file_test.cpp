/*
 * Checks the path between options.ini and the collection settings in both directions. Loading sets
 * the controls and the applied values at once, while changing a control leaves the applied values
 * alone until SaveSettings gets to them. A save goes through its keys in a fixed order and stops
 * at the first thing it must refuse, so what was written and applied before that point stays. The
 * save tests share a fixture with a form that can be saved whole, and the last test repeats the
 * load for several encodings of the same file.
 */
#include "settings/settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/dialogs.hpp"
#include "settings/seller_options.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"

namespace jhc {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

struct Expected {
  bool download;
  bool only;
  bool onlyEnabled;
  // Index of the selected entry in the list, counted from 0, while the stored "fall" counts from
  // 1. Nothing means that no entry is selected.
  std::optional<int> failureChoice;
  LinkMode link;
  std::string replacement;
  bool promo, custom, removeSku, removeAlias;
  PackageLayout layout;
  // Kept as plain numbers, so the tests also fix the numeric values of the two enums.
  int pictureMode, failureMode;
};

struct LoadCase {
  const char* name;
  std::string ini;  // empty: no file at all
  Expected expected;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, SetsControlsAndAppliedValues) {
  const LoadCase& c = GetParam();
  TempDir dir;
  // Without a file the settings are loaded from a path that does not exist, which must give the
  // defaults and no failure.
  if (!c.ini.empty()) WriteFileBytes(dir / "options.ini", c.ini);
  CollectionSettings s;
  // Earlier applied values that an unrecognised "fall" must leave alone.
  s.setPictureFailureMode(PictureFailureMode::Remove);
  LoadSettings(IniFile(dir / "options.ini"), s);
  const Expected& e = c.expected;
  EXPECT_EQ(s.downloadDescPictures(), e.download);
  EXPECT_EQ(s.onlyMarketplacePictures(), e.only);
  EXPECT_EQ(s.onlyMarketplacePicturesEnabled(), e.onlyEnabled);
  EXPECT_EQ(s.pictureFailureChoice(), e.failureChoice);
  EXPECT_EQ(s.linkMode(), e.link);
  EXPECT_EQ(s.replacementLink(), e.replacement);
  EXPECT_EQ(s.removePromotionTables(), e.promo);
  EXPECT_EQ(s.collectCustomSaleProps(), e.custom);
  EXPECT_EQ(s.removeSaleProps(), e.removeSku);
  EXPECT_EQ(s.removeSalePropAliases(), e.removeAlias);
  EXPECT_EQ(s.checkedLayout(), e.layout);
  EXPECT_EQ(static_cast<int>(s.pictureMode()), e.pictureMode);
  EXPECT_EQ(static_cast<int>(s.pictureFailureMode()), e.failureMode);
  // One expected layout serves for both the checked button and the applied version, because a load
  // brings them into step.
  EXPECT_EQ(s.packageVersion(), e.layout);
}

// The values follow the order of the fields in Expected. Several neighbours are bools, so swapping
// two fields there would still compile and quietly change what is expected. The default failure
// choice is index 2, which goes with mode 3.
const Expected kDefaults{true, false, true, 2, LinkMode::Remove, "", false, false, false, false, PackageLayout::V5X,
                         1,    3};

// Takes the expectation by value, so the change is made to a copy and kDefaults stays as it is for
// the other cases.
Expected With(Expected e, auto change) {
  change(e);
  return e;
}

// Each case writes only the keys it is about and states the result as a difference from kDefaults,
// so keys left out of the file are covered as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsTest,
    ::testing::Values(LoadCase{"NoFile", "", kDefaults}, LoadCase{"EmptySections", "[DL_PIC]\r\n[SAVE]\r\n", kDefaults},
                      LoadCase{"PictureSpaceOnlyWithoutDownload", "[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      e.download = false;
                                      // The box stays checked while it is disabled, and it still
                                      // decides the mode: with the download off the result is 2,
                                      // not 0.
                                      e.only = true;
                                      e.onlyEnabled = false;
                                      e.pictureMode = 2;
                                    })},
                      LoadCase{"DownloadOff", "[DL_PIC]\r\ndownload=假\r\ntaobao_only=假\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      e.download = false;
                                      e.onlyEnabled = false;
                                      e.pictureMode = 0;
                                    })},
                      LoadCase{"DownloadNotExactlyTrue", "[DL_PIC]\r\ndownload=1\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      // Only the exact word counts as on. A 1 is read as off,
                                      // although a missing key means on.
                                      e.download = false;
                                      e.onlyEnabled = false;
                                      e.pictureMode = 0;
                                    })},
                      LoadCase{"FallUnknownKeepsListAndMode", "[DL_PIC]\r\nfall=9\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      e.failureChoice = std::nullopt;
                                      // The list loses its selection, but the applied mode stays
                                      // at the Remove set before the load. That is 2, where the
                                      // default would be 3.
                                      e.failureMode = 2;
                                    })},
                      LoadCase{"FallKeep", "[DL_PIC]\r\nfall=1\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      // "fall" 1 is the first entry, index 0, and gives mode 1.
                                      e.failureChoice = 0;
                                      e.failureMode = 1;
                                    })},
                      LoadCase{"FallDelete", "[DL_PIC]\r\nfall=2\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      e.failureChoice = 1;
                                      e.failureMode = 2;
                                    })},
                      LoadCase{"ZlyZeroChecks", "[DL_PIC]\r\nzly=0\r\nqccx=2\r\nxsby=1\r\nbmby=x\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      // 0, 1 and x all check their boxes, so for these keys any of
                                      // these values means on, while 2 is what a save writes for
                                      // off. qccx=2 keeps the promotion box unchecked.
                                      e.custom = true;
                                      e.removeSku = true;
                                      e.removeAlias = true;
                                    })},
                      LoadCase{"QclLeave", "[DL_PIC]\r\nqcl=1\r\n",
                               With(kDefaults, [](Expected& e) { e.link = LinkMode::Leave; })},
                      LoadCase{"QclReplace", "[DL_PIC]\r\nqcl=3\r\nqcllr=http://example.test/\r\n",
                               With(kDefaults,
                                    [](Expected& e) {
                                      e.link = LinkMode::Replace;
                                      e.replacement = "http://example.test/";
                                    })},
                      LoadCase{"QclUnknownKeepsButtons", "[DL_PIC]\r\nqcl=7\r\n", kDefaults},
                      LoadCase{"Layout4", "[SAVE]\r\ntype=4\r\n",
                               With(kDefaults, [](Expected& e) { e.layout = PackageLayout::V4X; })},
                      LoadCase{"LayoutNew", "[SAVE]\r\ntype=new\r\n",
                               With(kDefaults, [](Expected& e) { e.layout = PackageLayout::Current; })},
                      LoadCase{"LayoutNewIsExact", "[SAVE]\r\ntype=New\r\n", kDefaults},
                      LoadCase{"LayoutOtherIs5", "[SAVE]\r\ntype=6\r\n", kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSettingsTest, UnknownQclLeavesTheButtonsAsTheyWere) {
  TempDir dir;
  WriteFileBytes(dir / "options.ini", "[DL_PIC]\r\nqcl=7\r\n");
  CollectionSettings s;
  // Starts from a mode other than the default. In the table the form begins with Remove, so a kept
  // button and a reset one would look the same there.
  s.setLinkMode(LinkMode::Leave);
  LoadSettings(IniFile(dir / "options.ini"), s);
  EXPECT_EQ(s.linkMode(), LinkMode::Leave);
}

// A form set up to save everything: failure choice, replacement link.
struct SaveFixture : ::testing::Test {
  // Members are built in the order they are declared, and the path of ini is taken from dir, so
  // dir has to come first.
  TempDir dir;
  IniFile ini{dir / "options.ini"};
  CollectionSettings s;
  ScriptedDialogs dialogs;

  SaveFixture() {
    s.setDownloadDescPictures(true);
    s.setOnlyMarketplacePictures(false);
    // The second entry, which a save writes as "fall=2".
    s.setPictureFailureChoice(1);
    s.setLinkMode(LinkMode::Replace);
    s.setReplacementLink("http://shop.example/");
    s.setRemovePromotionTables(true);
    s.setCheckedLayout(PackageLayout::V4X);
  }
  // Returns the raw bytes, so the order of the keys and the line ends are part of what the tests
  // compare.
  std::string file() const { return ReadFileBytes(dir / "options.ini"); }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    // Joins text and title, so one comparison covers the number, order and wording of all the
    // messages.
    for (const auto& m : dialogs.messages()) out.push_back(m.text + " / " + m.title);
    return out;
  }
};

TEST_F(SaveFixture, WritesEveryKeyInOrderAndReports) {
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::Saved);
  // Expects the keys in the order the save writes them. The promotion box is on and gives qccx=1;
  // the three boxes that are off give 2.
  EXPECT_EQ(file(),
            "[DL_PIC]\r\ndownload=真\r\ntaobao_only=假\r\nfall=2\r\nqcl=3\r\nqcllr=http://shop.example/\r\n"
            "zly=2\r\nxsby=2\r\nbmby=2\r\nqccx=1\r\n[SAVE]\r\ntype=4\r\n");
  EXPECT_EQ(shown(), std::vector<std::string>{"已经保存！ / 提示"});
  // These are the applied values. The fixture set only the controls, so the save is what carried
  // them over.
  EXPECT_EQ(static_cast<int>(s.pictureMode()), 1);
  EXPECT_EQ(static_cast<int>(s.pictureFailureMode()), 2);
  EXPECT_EQ(static_cast<int>(s.packageVersion()), 4);
  // What was saved loads back the same.
  CollectionSettings loaded;
  LoadSettings(ini, loaded);
  EXPECT_EQ(loaded.liveOptions().replacementLink, "http://shop.example/");
  EXPECT_TRUE(loaded.removePromotionTables());
  EXPECT_EQ(loaded.pictureFailureChoice(), 1);
  EXPECT_TRUE(loaded.layout4xChecked());
}

TEST_F(SaveFixture, CurrentLayoutIsSavedAsNewAndLoadsBack) {
  s.setCheckedLayout(PackageLayout::Current);
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::Saved);
  // The current layout is stored as a word and not as a number, and the load accepts it only in
  // this exact spelling.
  EXPECT_EQ(ini.read("SAVE", "type"), "new");
  EXPECT_EQ(s.packageVersion(), PackageLayout::Current);
  CollectionSettings loaded;
  LoadSettings(ini, loaded);
  EXPECT_EQ(loaded.checkedLayout(), PackageLayout::Current);
  EXPECT_EQ(loaded.packageVersion(), PackageLayout::Current);
  EXPECT_FALSE(loaded.liveOptions().layout4xChecked);
}

TEST_F(SaveFixture, NoFailureChoiceStopsAfterThePictureBoxes) {
  s.setPictureFailureChoice(std::nullopt);
  s.setOnlyMarketplacePictures(true);
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::NoFailureChoice);
  // The two picture boxes are written before the failure choice is checked, and a refused save
  // does not take them back.
  EXPECT_EQ(file(), "[DL_PIC]\r\ndownload=真\r\ntaobao_only=真\r\n");
  EXPECT_EQ(shown(), std::vector<std::string>{"请设置图片下载失败处理方式 / 信息："});
  EXPECT_EQ(static_cast<int>(s.pictureMode()), 2);     // set before the stop
  EXPECT_EQ(static_cast<int>(s.packageVersion()), 5);  // not reached
}

TEST_F(SaveFixture, EmptyReplacementLinkStopsAfterQcl) {
  s.setReplacementLink("");
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::NoReplacementLink);
  // The mode is written before the link is checked, so the file says "replace" with no qcllr line
  // after it.
  EXPECT_EQ(file(), "[DL_PIC]\r\ndownload=真\r\ntaobao_only=假\r\nfall=2\r\nqcl=3\r\n");
  EXPECT_EQ(shown(), std::vector<std::string>{"请填写待替换链接！ / 信息："});
  // The failure choice comes before the link in the order of the save, so it is already applied;
  // the layout comes after it and keeps its default.
  EXPECT_EQ(static_cast<int>(s.pictureFailureMode()), 2);
  EXPECT_EQ(static_cast<int>(s.packageVersion()), 5);
}

TEST_F(SaveFixture, RemovingLinksKeepsTheSavedReplacement) {
  WriteFileBytes(dir / "options.ini", "[DL_PIC]\r\nqcl=3\r\nqcllr=http://old.example/\r\n");
  s.setLinkMode(LinkMode::Remove);
  // An empty link is refused only when links are to be replaced. Here it must neither stop the
  // save nor overwrite the stored one.
  s.setReplacementLink("");
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::Saved);
  EXPECT_EQ(ini.read("DL_PIC", "qcl"), "2");
  EXPECT_EQ(ini.read("DL_PIC", "qcllr"), "http://old.example/");
}

TEST_F(SaveFixture, UnwritableFileIsReportedInsteadOfSaved) {
  WriteFileBytes(dir / "options.ini", "[DL_PIC]\r\n");
  // Takes away the write permission and leaves the file readable. Permission bits do not bind
  // root, so the expected failure may not come when the tests run as root.
  ASSERT_EQ(::chmod((dir / "options.ini").c_str(), 0444), 0);
  EXPECT_EQ(SaveSettings(s, ini, dialogs), SaveSettingsOutcome::WriteFailed);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  // The message has to name the file that could not be written, and the usual report of success
  // must not appear.
  EXPECT_NE(dialogs.messages()[0].text.find("options.ini"), std::string::npos);
  EXPECT_NE(dialogs.messages()[0].text, "已经保存！");
  EXPECT_EQ(file(), "[DL_PIC]\r\n");

  // The second way to fail: the folder itself is missing, so there is nowhere to create the file.
  IniFile nowhere(dir / "missing" / "options.ini");
  // New dialogs, because the earlier ones still hold the first failure's message and the count
  // below must be 1.
  ScriptedDialogs more;
  EXPECT_EQ(SaveSettings(s, nowhere, more), SaveSettingsOutcome::WriteFailed);
  ASSERT_EQ(more.messages().size(), 1u);
  EXPECT_NE(more.messages()[0].text.find("missing/options.ini"), std::string::npos);
}

// options.ini as a Windows editor saves it (GBK) and as a Linux editor does
// (UTF-8, with or without a byte-order mark, LF line ends): every setting and
// seller option reads the same, and a save leaves the whole file in GBK.
TEST(OptionsFileEncodingTest, Utf8AndGbkFilesReadTheSame) {
  // The literal is handed to GbkToUtf8 as it stands, so the test relies on the compiler encoding
  // Chinese string literals as GBK. The comment line at the top is there to be found again after
  // the save.
  const std::string gbk =
      "; 我的设置\r\n[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\nfall=2\r\nqcl=3\r\nqcllr=http://店铺/首页\r\n"
      "qccx=1\r\n[SAVE]\r\ntype=4\r\n[PORTABLE]\r\nfolder=D:\\淘宝助理数据包\\\r\nzip=真\r\n[LIST]\r\nkeep=真\r\n";
  std::string lf = GbkToUtf8(gbk);
  // Erases the carriage return of each pair. The position then points at the line feed, and the
  // search goes on from there until no pair is left.
  for (std::size_t at = 0; (at = lf.find("\r\n", at)) != std::string::npos;) lf.erase(at, 1);
  struct Form {
    const char* name;
    std::string bytes;
  };
  const Form forms[] = {
      {"GBK", gbk},
      {"UTF-8", GbkToUtf8(gbk)},
      {"UTF-8 behind a byte-order mark", "\xEF\xBB\xBF" + GbkToUtf8(gbk)},
      {"UTF-8 with LF line ends", lf},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    TempDir dir;
    WriteFileBytes(dir / "options.ini", form.bytes);
    const IniFile ini(dir / "options.ini");
    CollectionSettings s;
    LoadSettings(ini, s);
    EXPECT_FALSE(s.downloadDescPictures());
    EXPECT_TRUE(s.onlyMarketplacePictures());
    // The download is off and the marketplace box is on, so this is the mode expected although
    // nothing else is to be downloaded.
    EXPECT_EQ(s.pictureMode(), PictureMode::PictureSpaceOnly);
    EXPECT_EQ(s.pictureFailureMode(), PictureFailureMode::Remove);
    EXPECT_EQ(s.linkMode(), LinkMode::Replace);
    EXPECT_EQ(s.replacementLink(), "http://店铺/首页");
    EXPECT_TRUE(s.removePromotionTables());
    EXPECT_EQ(s.packageVersion(), PackageLayout::V4X);
    const SellerOptionValues seller = ReadSellerOptions(ini);
    // The folder ends in a backslash, which has to survive right before the line end.
    EXPECT_EQ(seller.portableFolder, "D:\\淘宝助理数据包\\");
    EXPECT_TRUE(seller.zipPackage);
    EXPECT_TRUE(seller.keepListBetweenStarts);

    // A save writes GBK, the UTF-8 lines it did not touch included.
    IniFile writable(dir / "options.ini");
    // Only one key is changed, so whatever else is in GBK afterwards was converted with the file
    // as a whole.
    ASSERT_TRUE(writable.write("SAVE", "type", "5"));
    const std::string after = ReadFileBytes(dir / "options.ini");
    // A byte-order mark in front of GBK text would be wrong, so the mark of the third form must be
    // gone.
    EXPECT_EQ(after.find("\xEF\xBB\xBF"), std::string::npos);
    // The raw bytes are searched for GBK literals, so a line left in UTF-8 would not be found.
    EXPECT_NE(after.find("; 我的设置"), std::string::npos);
    EXPECT_NE(after.find("download=假"), std::string::npos);
    EXPECT_NE(after.find("type=5"), std::string::npos);
    // Reads a value that the save did not touch, to show that it comes through the conversion
    // unchanged.
    EXPECT_EQ(writable.read("DL_PIC", "qcllr"), "http://店铺/首页");
  }
}

}  // namespace
}  // namespace jhc
