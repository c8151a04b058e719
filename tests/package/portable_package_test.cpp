#include "package/portable_package.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

TEST(PortablePackage, WindowsFolderForms) {
  EXPECT_EQ(NormaliseWindowsFolder("D:\\淘宝助理数据包\\"), "D:/淘宝助理数据包");
  EXPECT_EQ(NormaliseWindowsFolder(" d:/data/ "), "d:/data");
  EXPECT_EQ(NormaliseWindowsFolder("D:\\"), "D:");
  // "表" ends in byte 0x5C: it must stay one character, not become "/".
  EXPECT_EQ(NormaliseWindowsFolder("E:\\表"), "E:/表");
  EXPECT_FALSE(NormaliseWindowsFolder("数据包"));
  EXPECT_FALSE(NormaliseWindowsFolder("/home/a"));
  EXPECT_FALSE(NormaliseWindowsFolder(""));
}

TEST(PortablePackage, PictureAddressReplacesTheLocalFolder) {
  EXPECT_EQ(PortablePictureAddress("D:\\淘宝助理数据包\\", "/home/u/聚货仓生成数据包",
                                   "/home/u/聚货仓生成数据包/a/连衣裙/1.jpg"),
            "FILE:///D:/淘宝助理数据包/a/连衣裙/1.jpg");
  // Not below the package folder, or only sharing a prefix of its name.
  EXPECT_FALSE(PortablePictureAddress("D:\\x", "/home/u/p", "/home/u/other/1.jpg"));
  EXPECT_FALSE(PortablePictureAddress("D:\\x", "/home/u/p", "/home/u/p2/1.jpg"));
  EXPECT_FALSE(PortablePictureAddress("not a drive", "/home/u/p", "/home/u/p/1.jpg"));
}

TEST(PortablePackage, ZipHoldsCsvAndPicturesWithUtf8Names) {
  test::TempDir dir;
  const auto csv = GbkToPath(PathToGbk(dir.path()) + "/数据包.csv");
  const auto pictures = GbkToPath(PathToGbk(dir.path()) + "/数据包");
  std::filesystem::create_directories(GbkToPath(PathToGbk(pictures) + "/连衣裙"));
  test::WriteFileBytes(csv, "version 1.00\r\n\"a:1:0:|;\",\"<img src=\"\"file:///x/数据包/连衣裙/1.jpg\"\">\"\r\n");
  test::WriteFileBytes(GbkToPath(PathToGbk(pictures) + "/a.tbi"), std::string(1000, 'x'));
  test::WriteFileBytes(GbkToPath(PathToGbk(pictures) + "/连衣裙/1.jpg"), "\xFF\xD8\xFF");

  const ZipOutcome outcome = WritePackageZip(csv, pictures);
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(outcome.zipFile, GbkToPath(PathToGbk(dir.path()) + "/数据包.zip"));

  // Python's zipfile is the independent reader: names, UTF-8 flag, contents.
  const std::string script = dir.path() / "check.py";
  test::WriteFileBytes(script,
                       "# -*- coding: gbk -*-\n"
                       "import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "assert z.testzip() is None\n"
                       "names = sorted(i.filename for i in z.infolist())\n"
                       "assert names == ['数据包.csv', '数据包/a.tbi', '数据包/连衣裙/1.jpg'], names\n"
                       "for i in z.infolist():\n"
                       "    if not i.filename.isascii(): assert i.flag_bits & 0x800, i.filename\n"
                       "assert z.read('数据包/连衣裙/1.jpg') == b'\\xff\\xd8\\xff'\n"
                       "assert z.read('数据包.csv').startswith(b'version 1.00\\r\\n')\n");
  const std::string command = "python3 '" + script + "' '" + outcome.zipFile.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(PortablePackage, ZipThatCannotBeWrittenSaysSoAndLeavesNothing) {
  test::TempDir dir;
  const auto csv = dir.path() / "missing" / "p.csv";
  const ZipOutcome outcome = WritePackageZip(csv, dir.path() / "missing" / "p");
  EXPECT_FALSE(outcome.written);
  EXPECT_NE(outcome.error.find("p.zip"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(outcome.zipFile));
}

std::set<std::string> FolderNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Whether libzip reads the file as a whole, consistent zip with `entries`.
bool IsWholeZip(const std::filesystem::path& file, zip_int64_t entries) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) return false;
  const bool whole = zip_get_num_entries(archive, 0) == entries;
  zip_discard(archive);
  return whole;
}

// A package whose zip is large enough for a write to be cut at many points:
// incompressible pictures.
struct LargePackage {
  std::filesystem::path csv, pictures;
  static constexpr int kPictures = 16;
  explicit LargePackage(const std::filesystem::path& folder) : csv(folder / "p.csv"), pictures(folder / "p") {
    std::filesystem::create_directories(pictures);
    std::string cell;
    for (int i = 0; i < kPictures; ++i) cell += std::to_string(i) + ":1:0:|;";
    test::WriteFileBytes(csv, "version 1.00\r\n\"" + cell + "\"\r\n");
    std::mt19937 random(7);
    for (int i = 0; i < kPictures; ++i) {
      std::string bytes(32 * 1024, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      test::WriteFileBytes(pictures / (std::to_string(i) + ".tbi"), bytes);
    }
  }
};

TEST(PortablePackage, FailedZipRemovesTheOlderOneAndGivesLibzipsReason) {
  test::TempDir dir;
  const LargePackage package(dir.path());
  ASSERT_TRUE(WritePackageZip(package.csv, package.pictures).written);
  const std::set<std::string> before = FolderNames(dir.path());
  ASSERT_EQ(before, (std::set<std::string>{"p", "p.csv", "p.zip"}));

  ZipOutcome outcome;
  {
    const test::FileSizeLimit limit(64 * 1024);
    outcome = WritePackageZip(package.csv, package.pictures);
  }
  EXPECT_FALSE(outcome.written);
  EXPECT_NE(outcome.error.find("压缩包写入失败：" + PathToGbk(dir / "p.zip")), std::string::npos) << outcome.error;
  // libzip's own words for what went wrong, not only that it did.
  EXPECT_NE(outcome.error.find("File too large"), std::string::npos) << outcome.error;
  EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"p", "p.csv"}));
}

TEST(PortablePackage, OnlyTheZipWritesOwnLeftoversAreRemoved) {
  test::TempDir dir;
  const LargePackage package(dir.path());
  for (const char* name : {"p.zip.a1B2c3", "p.zip.zzzzzz", "p.zip.abc", "p.zip.abcdefg", "p.zip.ab-def", "q.zip.abcdef",
                           "p.csv.abcdef", "p.zipXabcdef"})
    test::WriteFileBytes(dir / name, "x");
  std::filesystem::create_directories(dir / "p.zip.folder");
  ASSERT_TRUE(WritePackageZip(package.csv, package.pictures).written);
  EXPECT_EQ(FolderNames(dir.path()),
            (std::set<std::string>{"p", "p.csv", "p.zip", "p.zip.abc", "p.zip.abcdefg", "p.zip.ab-def", "q.zip.abcdef",
                                   "p.csv.abcdef", "p.zipXabcdef", "p.zip.folder"}));
}

// SIGKILL at ten points of the zip write (where the growing file reaches a
// random size): under the zip's name there is the older whole zip or
// nothing, and the next write leaves only the package and its zip.
TEST(PortablePackage, ZipWriteKilledAnywhereLeavesNoHalfZip) {
  test::TempDir dir;
  const LargePackage package(dir.path());
  ASSERT_TRUE(WritePackageZip(package.csv, package.pictures).written);
  const auto zipSize = static_cast<long>(std::filesystem::file_size(dir / "p.zip"));
  const zip_int64_t entries = 1 + LargePackage::kPictures;
  std::mt19937 random(2024);
  std::uniform_int_distribution<long> cut(1, zipSize - 1);
  int leftovers = 0;
  for (int trial = 0; trial < 10; ++trial) {
    if (trial % 2 == 1) std::filesystem::remove(dir / "p.zip");
    const bool hadZip = std::filesystem::exists(dir / "p.zip");
    const long at = cut(random);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
      const rlimit limit{static_cast<rlim_t>(at), static_cast<rlim_t>(at)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      WritePackageZip(package.csv, package.pictures);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "trial " << trial << " was not killed";
    EXPECT_EQ(std::filesystem::exists(dir / "p.zip"), hadZip) << "trial " << trial;
    if (hadZip) {
      EXPECT_TRUE(IsWholeZip(dir / "p.zip", entries)) << "trial " << trial;
    }
    leftovers += static_cast<int>(FolderNames(dir.path()).size()) - 2 - (hadZip ? 1 : 0);

    ASSERT_TRUE(WritePackageZip(package.csv, package.pictures).written);
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"p", "p.csv", "p.zip"})) << "trial " << trial;
    EXPECT_TRUE(IsWholeZip(dir / "p.zip", entries));
  }
  // The kills came during the write, when its temporary file was there.
  EXPECT_EQ(leftovers, 10);
}

// The zip holds the pictures the rows name, in either encoding of the CSV,
// not what else lies in the picture folder (an earlier run's pictures).
TEST(PortablePackage, ZipHoldsOnlyThePicturesTheRowsName) {
  struct Case {
    const char* name;
    bool utf16;
  };
  for (const Case c : {Case{"GBK", false}, Case{"UTF-16", true}}) {
    test::TempDir dir;
    const auto csv = GbkToPath(PathToGbk(dir.path()) + "/包.csv");
    const auto pictures = GbkToPath(PathToGbk(dir.path()) + "/包");
    std::filesystem::create_directories(GbkToPath(PathToGbk(pictures) + "/连衣裙"));
    const std::string row = "version 1.00\r\n\"0123abcd:1:0:|;ef45:2:0:|;\"\t\"<IMG src=\"\"file://" +
                            PathToGbk(dir.path()) +
                            "/包/连衣裙/1.jpg\"\"><p style=\"\"background:url(FILE:///D:/x/包/连衣裙/2.png)\"\">" +
                            "\"\t\"<wapDesc><img>" + PathToGbk(dir.path()) + "/包/连衣裙/3.gif</img></wapDesc>\"\r\n";
    test::WriteFileBytes(csv, c.utf16 ? "\xFF\xFE" + GbkToUtf16Le(row) : row);
    for (const char* own : {"/0123abcd.tbi", "/ef45.tbi", "/连衣裙/1.jpg", "/连衣裙/2.png", "/连衣裙/3.gif"})
      test::WriteFileBytes(GbkToPath(PathToGbk(pictures) + own), "own");
    // An earlier run's pictures, and names only close to the rows' ones.
    for (const char* other : {"/0123abc.tbi", "/old.tbi", "/ef45.jpg", "/连衣裙/4.jpg", "/连衣裙/1.jpg.bak"})
      test::WriteFileBytes(GbkToPath(PathToGbk(pictures) + other), "old");

    const ZipOutcome outcome = WritePackageZip(csv, pictures);
    ASSERT_TRUE(outcome.written) << c.name << outcome.error;
    int error = 0;
    zip_t* archive = zip_open(outcome.zipFile.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << c.name;
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.insert(zip_get_name(archive, i, 0));
    zip_discard(archive);
    const std::set<std::string> expected = {"包.csv",          "包/0123abcd.tbi", "包/ef45.tbi",
                                            "包/连衣裙/1.jpg", "包/连衣裙/2.png", "包/连衣裙/3.gif"};
    std::set<std::string> expectedUtf8;
    for (const std::string& n : expected) expectedUtf8.insert(GbkToPath(n).string());
    EXPECT_EQ(names, expectedUtf8) << c.name;
  }
}

// Before a CSV is written: its zip of an earlier run goes, and so do the
// temporary zips of any name that killed writes left before the run began;
// one newer than the run's start (another program's write) and anything
// else stays.
TEST(PortablePackage, StaleZipsGoBeforeTheCsvIsWritten) {
  test::TempDir dir;
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"p.zip", "p.zip.a1B2c3", "csv7.zip.Zz9yX8", "q.zip.abcdef", "p.zip.abc", "p.csv.abcdef",
                           "x.zipabcdef", ".zip.abcdef", "q.zip"})
    test::WriteFileBytes(dir / name, "x");
  std::filesystem::create_directories(dir / "d.zip.folder");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::last_write_time(entry.path(), old);
  const auto runStart = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  test::WriteFileBytes(dir / "r.zip.newer1", "being written now");

  EXPECT_EQ(ClearStaleZips(dir / "p.csv", runStart), "");
  EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"p.zip.abc", "p.csv.abcdef", "x.zipabcdef", ".zip.abcdef",
                                                            "q.zip", "d.zip.folder", "r.zip.newer1"}));
}

}  // namespace
}  // namespace jhc
