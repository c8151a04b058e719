#include "package/portable_package.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.hpp"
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
  test::WriteFileBytes(csv, "version 1.00\r\n");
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
                       "assert z.read('数据包.csv') == b'version 1.00\\r\\n'\n");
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

}  // namespace
}  // namespace jhc
