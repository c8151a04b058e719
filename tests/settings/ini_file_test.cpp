#include "settings/ini_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "io/read_limits.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/text_file_encoding.hpp"

namespace jhc {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(IniFileTest, ReadsValuesAndFallsBackToTheDefault) {
  TempDir dir;
  WriteFileBytes(
      dir / "o.ini",
      "; comment\r\n[DL_PIC]\r\ndownload = 假 \r\nempty=\r\nquoted=\" 带空格 \"\r\n\r\n[SAVE]\r\ntype=4\r\n");
  const IniFile ini(dir / "o.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"DL_PIC", "download", "假"},      // spaces around the value go
      {"dl_pic", "DOWNLOAD", "假"},      // names ignore ASCII case
      {"DL_PIC", "empty", ""},           // present but empty: not the default
      {"DL_PIC", "quoted", " 带空格 "},  // one pair of quotes is dropped
      {"DL_PIC", "type", "默认"},        // key of another section
      {"SAVE", "type", "4"},
      {"NOPE", "type", "默认"},
      {"DL_PIC", "missing", "默认"},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.read(c.section, c.key, "默认"), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(IniFile(dir / "absent.ini").read("DL_PIC", "download", "真"), "真");
}

TEST(IniFileTest, WriteKeepsTheRestOfTheFile) {
  TempDir dir;
  const auto path = dir / "o.ini";
  WriteFileBytes(path, "; 注释\r\n[DL_PIC]\r\ndownload=真\r\nfall=3\r\n\r\n[SAVE]\r\ntype=5\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.write("DL_PIC", "FALL", "1"));  // replaced in place, whatever the case
  ASSERT_TRUE(ini.write("DL_PIC", "qcl", "2"));   // new key at the end of its section
  ASSERT_TRUE(ini.write("SAVE", "type", "4"));
  ASSERT_TRUE(ini.write("OTHER", "k", "值"));  // new section at the end
  EXPECT_EQ(ReadFileBytes(path),
            "; 注释\r\n[DL_PIC]\r\ndownload=真\r\nFALL=1\r\nqcl=2\r\n\r\n[SAVE]\r\ntype=4\r\n[OTHER]\r\nk=值\r\n");
  EXPECT_EQ(ini.read("DL_PIC", "fall"), "1");
  EXPECT_EQ(ini.read("OTHER", "k"), "值");
}

TEST(IniFileTest, WriteCreatesAMissingFile) {
  TempDir dir;
  IniFile ini(dir / "new.ini");
  ASSERT_TRUE(ini.write("DL_PIC", "download", "假"));
  ASSERT_TRUE(ini.write("DL_PIC", "taobao_only", "真"));
  EXPECT_EQ(ReadFileBytes(dir / "new.ini"), "[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\n");
}

TEST(IniFileTest, WriteToAFileWithoutFinalLineEnd) {
  TempDir dir;
  WriteFileBytes(dir / "o.ini", "[A]\nx=1");
  IniFile ini(dir / "o.ini");
  ASSERT_TRUE(ini.write("A", "y", "2"));
  ASSERT_TRUE(ini.write("B", "z", "3"));
  EXPECT_EQ(ReadFileBytes(dir / "o.ini"), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

// The file's own line end (that of its first line, CR LF for a file without
// one) is the one every written line gets, so a second write of the same key
// finds the same file and leaves it as it is.
TEST(IniFileTest, OneLineEndPerFileAndASecondWriteChangesNothing) {
  struct Case {
    const char* name;
    std::string before;
    std::string afterFirst;
  };
  const Case cases[] = {
      {"crlf", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nk=v\r\n"},
      {"lf", "[A]\nx=1\n", "[A]\nx=1\nk=v\n"},
      // A lone LF in a CR LF file becomes CR LF.
      {"crlf first, then lf", "[A]\r\nx=1\ny=2\r\n", "[A]\r\nx=1\r\ny=2\r\nk=v\r\n"},
      // In an LF file a CR before the line feed is the line's text and stays.
      {"lf first, then crlf", "[A]\nx=1\r\n", "[A]\nx=1\r\nk=v\n"},
      {"no line end", "[A]", "[A]\r\nk=v\r\n"},
      {"crs without line feeds", "[B]\r\r\r", "[B]\r\r\r\r\n[A]\r\nk=v\r\n"},
      {"lf, then lone crs", "[B]\n\r\r", "[B]\n\r\r\n[A]\nk=v\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto path = dir / "o.ini";
    WriteFileBytes(path, c.before);
    IniFile ini(path);
    ASSERT_TRUE(ini.write("A", "k", "v")) << c.name;
    EXPECT_EQ(ReadFileBytes(path), c.afterFirst) << c.name;
    ASSERT_TRUE(ini.write("A", "k", "v")) << c.name;
    EXPECT_EQ(ReadFileBytes(path), c.afterFirst) << c.name << ": the second write changed the file";
    EXPECT_EQ(ini.read("A", "k"), "v") << c.name;
    EXPECT_EQ(ini.read("A", "x", "-"), c.before.find("x=1") != std::string::npos ? "1" : "-") << c.name;
  }
}

// The input with which the INI fuzzer found a second write changing the file:
// LF as the first line end, then lone CRs. Its parts, cut at 0xFF as the
// harness cuts them: the file, the section, the key, the value.
TEST(IniFileTest, FuzzerInputWithMixedLineEndsIsWrittenOnce) {
  const std::string input(
      "[dl_\0\0\0\0\0\x7f\xfc\x05\xf8\x3f\x7d\0\0\0\0\xf6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x64\0\x63"
      "\\\\\\\\\\\\\\\\\\\r\r\r\r\r\rDi_ = \xf2\n\r\r\r\r\xff\x27\x10\xff"
      "DPIkeisC\xff"
      "download",
      84);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = input.find('\xff', start)) != std::string::npos; start = end + 1)
    parts.push_back(input.substr(start, end - start));
  parts.push_back(input.substr(start));
  ASSERT_EQ(parts.size(), 4u);

  TempDir dir;
  const auto path = dir / "options.ini";
  WriteFileBytes(path, parts[0]);
  IniFile ini(path);
  ASSERT_TRUE(ini.write(parts[1], parts[2], parts[3])) << ini.lastError();
  const std::string once = ReadFileBytes(path);
  EXPECT_EQ(once, parts[0] + "\n[" + parts[1] + "]\n" + parts[2] + "=" + parts[3] + "\n");
  ASSERT_TRUE(ini.write(parts[1], parts[2], parts[3])) << ini.lastError();
  EXPECT_EQ(ReadFileBytes(path), once);
  EXPECT_EQ(ini.read(parts[1], parts[2]), parts[3]);
}

TEST(IniFileTest, RefusedWritesAreReportedAndChangeNothing) {
  TempDir dir;
  {
    IniFile ini(dir / "no-folder" / "options.ini");
    EXPECT_FALSE(ini.write("DL_PIC", "download", "真"));
    EXPECT_NE(ini.lastError().find("no-folder/options.ini"), std::string::npos) << ini.lastError();
    EXPECT_FALSE(std::filesystem::exists(dir / "no-folder"));
  }
  {
    const auto path = dir / "ro.ini";
    WriteFileBytes(path, "[DL_PIC]\r\ndownload=真\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile ini(path);
    EXPECT_FALSE(ini.write("DL_PIC", "download", "假"));
    EXPECT_NE(ini.lastError().find("ro.ini"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), "[DL_PIC]\r\ndownload=真\r\n");
  }
  {
    IniFile ini(dir / "o.ini");
    EXPECT_FALSE(ini.write("DL_PIC", "qcllr", "http://a\r\n[SAVE]"));
    EXPECT_FALSE(std::filesystem::exists(dir / "o.ini"));
    EXPECT_TRUE(ini.write("DL_PIC", "qcllr", "http://a"));
    EXPECT_TRUE(ini.lastError().empty());
  }
}

// A file the system will not read says the system's reason.
TEST(IniFileTest, AFileThatCannotBeReadGivesTheSystemsReason) {
  TempDir dir;
  const auto path = dir / "o.ini";
  std::filesystem::create_directories(path);
  IniFile ini(path);
  EXPECT_FALSE(ini.write("SAVE", "type", "4"));
  EXPECT_EQ(ini.lastError(), "无法写入配置文件：" + PathToGbk(path) + "（文件无法读取：" +
                                 Utf8ToGbk(std::generic_category().message(EISDIR)) + "）");
}

// A file over the options limit is not read: reads give the defaults and a
// write refuses rather than rewrite a file it could not take in whole.
TEST(IniFileTest, AFileOverTheLimitIsNotRead) {
  const ReadLimits saved = CurrentReadLimits();
  ReadLimits small = saved;
  small.optionsFileBytes = 64;
  SetReadLimits(small);
  TempDir dir;
  const auto path = dir / "o.ini";
  const std::string big = "[SAVE]\r\ntype=4\r\n; " + std::string(100, 'x') + "\r\n";
  WriteFileBytes(path, big);
  IniFile ini(path);
  EXPECT_EQ(ini.read("SAVE", "type", "5"), "5");
  EXPECT_FALSE(ini.write("SAVE", "type", "4"));
  EXPECT_NE(ini.lastError().find("文件过大"), std::string::npos) << ini.lastError();
  EXPECT_EQ(ReadFileBytes(path), big);
  // Within the limit the same file reads as it is.
  small.optionsFileBytes = big.size();
  SetReadLimits(small);
  EXPECT_EQ(ini.read("SAVE", "type", "5"), "4");
  SetReadLimits(saved);
}

TEST(IniFileTest, WriteKeepsTheFilesPermissions) {
  TempDir dir;
  const auto path = dir / "o.ini";
  WriteFileBytes(path, "[A]\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  IniFile ini(path);
  ASSERT_TRUE(ini.write("A", "k", "v"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// GBK text can be valid UTF-8 too ("薪" is D0 BD, Cyrillic "н" in UTF-8): a
// file the program writes keeps reading as the GBK it wrote, and a second
// write of the same value leaves its bytes alone.
TEST(IniFileTest, WrittenGbkNeverReadsBackAsUtf8) {
  TempDir dir;
  const auto path = dir / "o.ini";
  WriteFileBytes(path, "[DL_PIC]\r\nqcl=3\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.write("DL_PIC", "qcllr", "http://薪.com/"));
  EXPECT_EQ(ini.read("DL_PIC", "qcllr"), "http://薪.com/");
  EXPECT_EQ(ini.read("DL_PIC", "qcl"), "3");
  const std::string once = ReadFileBytes(path);
  EXPECT_EQ(DetectTextFileEncoding(once), TextFileEncoding::Gbk);
  ASSERT_TRUE(ini.write("DL_PIC", "qcllr", "http://薪.com/"));
  EXPECT_EQ(ReadFileBytes(path), once);
  // A file that needs no such line gets none.
  WriteFileBytes(path, "[DL_PIC]\r\ndownload=真\r\n");
  ASSERT_TRUE(ini.write("DL_PIC", "qcllr", "http://薪.com/"));
  EXPECT_EQ(ReadFileBytes(path), "[DL_PIC]\r\ndownload=真\r\nqcllr=http://薪.com/\r\n");
}

}  // namespace
}  // namespace jhc
