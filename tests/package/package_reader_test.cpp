/*
 * Checks that the package reader returns what the writer wrote in each of the three layouts, and
 * that it copes with files laid out differently. Round-trip tests send records through
 * AssemblePackageRow, WritePackageFile and ReadPackageFile, then compare cells, keys, line numbers
 * and flaws; one also compares the whole file with the answer of a separate Python reader, so that
 * a mistake shared by writer and reader shows up. Other tests pass hand-built bytes to
 * ParsePackageBytes for forms such as LF line ends or an unclosed quote. The text literals are GBK
 * at run time, which is why error messages go through GbkToUtf8 before they are printed.
 */
#include "package/package_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/package_row.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"

namespace jhc {
namespace {

using test::TempDir;

constexpr PackageLayout kLayouts[] = {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current};

// The result also becomes part of a file name in WritePackage, so it must differ for each layout.
std::string LayoutName(PackageLayout layout) {
  return layout == PackageLayout::V4X ? "4.X" : layout == PackageLayout::V5X ? "5.X" : "current";
}

// Tests change single fields of this record, and some expect its values literally, such as the
// item number and the price. propAlias is left empty on purpose of one expectation: the 4.X test
// reads it back as ";".
ItemRecord PlainRecord() {
  ItemRecord r;
  r.itemId = "520000000001";
  r.title = "纯棉T恤 夏季新款";
  r.cid = "50000671";
  r.province = "浙江";
  r.city = "杭州";
  r.price = "59.00";
  r.quantity = "120";
  r.cateProps = "20000:3275069;1627207:28320;";
  r.skuProps = "59.00:60::1627207:28320;;";
  r.description = "<p style=\"\"color:red\"\">好</p>";
  r.wirelessDesc = "<wapDesc><txt>好</txt></wapDesc>";
  r.pictureList = "0123456789abcdef0123456789abcdef:1:0:|;";
  return r;
}

// Writes the records as a package of the layout, as a run writes it.
std::filesystem::path WritePackage(const TempDir& dir, const std::vector<ItemRecord>& records, PackageLayout layout) {
  std::string gathered;
  for (const ItemRecord& r : records) {
    // A record that yields no row is left out without a failure here; the callers notice it
    // through the number of rows they read back.
    auto row = AssemblePackageRow(r, layout, "127.0.0.1:8080");
    if (row) gathered += row->text;
  }
  // The layout is part of the name, giving p4.X.csv or p5.X.csv, so one temporary folder can hold
  // a package of each layout.
  const auto path = dir / ("p" + LayoutName(layout) + ".csv");
  EXPECT_TRUE(WritePackageFile(gathered, layout, path).ok);
  return path;
}

// Every record of the file as our reader gives it, header lines included,
// in the shape of the independent reader's answer.
std::vector<std::vector<std::string>> AllRecords(const PackageFile& file) {
  std::vector<std::vector<std::string>> out;
  if (file.layout != PackageLayout::V4X) {
    out.push_back({"version 1.00"});
    // The 5.X version line reads as 48 cells, the text and 47 empty ones, while the current layout
    // has a single cell. The resize must come before the next row is added, because back() would
    // then be another row.
    if (file.layout == PackageLayout::V5X) out.back().resize(48);
    out.emplace_back();
  }
  out.emplace_back();
  for (const PackageColumn& c : file.columns) {
    // Row 1 is the line of keys, which exists only when the version line was added above. In 4.X
    // the names are row 0 and the keys have no line in the file.
    if (file.layout != PackageLayout::V4X) out[1].push_back(c.key);
    out.back().push_back(c.name);
  }
  // The 4.X header closes its last name with a space, which is no part of the name.
  if (file.layout == PackageLayout::V4X && !out.back().empty()) out.back().back() += ' ';
  for (const PackageFileRow& row : file.rows) out.push_back(row.cells);
  return out;
}

// Pairs the text put into a record with the text expected back, since the two differ in places:
// the marker |*| reads back as a quote, and a byte that starts no GBK character disappears. Some
// literals in the table are split after a hex escape because the next letter, a or b, is itself a
// hex digit and would be taken into the escape.
struct TrickyValue {
  const char* what;
  // Quotes stand single here, unlike in the description, and must survive the trip unchanged.
  std::string title;        // the record's title
  std::string readTitle;    // the title cell as it must read back
  // A doubled quote reads back as one quote. A lone quote, as in <a b="c>, must also come back as
  // one and must not end the cell.
  std::string description;  // the record's description (quotes doubled)
  std::string readDescription;
};

// Values that exercise the quoting: the separators of both forms, quotes,
// line breaks, the gathered-form marker, bytes that start no GBK character.
const TrickyValue kTricky[] = {
    {"plain", "纯棉T恤", "纯棉T恤", "<p>好</p>", "<p>好</p>"},
    {"comma and tab", "A,B\tC", "A,B\tC", "<p>a,b\tc</p>", "<p>a,b\tc</p>"},
    {"quotes", "他说\"好\"", "他说\"好\"", "<img src=\"\"x.jpg\"\">", "<img src=\"x.jpg\">"},
    {"lone quote in description", "T", "T", "<a b=\"c>", "<a b=\"c>"},
    {"line breaks", "上\r\n下", "上\r\n下", "<p>1</p>\r\n<p>2</p>\n", "<p>1</p>\r\n<p>2</p>\n"},
    {"marker", "左|*|右", "左\"右", "x|*|y", "x\"y"},
    {"trail byte that is a quote-free pipe",
     "\xB1\x7C"
     "a",
     "\xB1\x7C"
     "a",
     "d", "d"},
    {"byte that starts no character",
     "a\xFF"
     "b",
     "ab", "c\xFF", "c"},
};

TEST(PackageReaderTest, ReadsBackTheCellsTheWriterWroteInEveryLayout) {
  for (PackageLayout layout : kLayouts) {
    for (const TrickyValue& value : kTricky) {
      SCOPED_TRACE(LayoutName(layout) + ": " + value.what);
      TempDir dir;
      // A plain row follows the tricky one, so a cell that is closed wrongly also shows up as a
      // damaged or missing second row.
      ItemRecord second = PlainRecord();
      second.itemId = "520000000002";
      ItemRecord tricky = PlainRecord();
      tricky.title = value.title;
      tricky.description = value.description;
      tricky.subtitle = value.title;
      const auto path = WritePackage(dir, {tricky, second}, layout);

      const PackageRead read = ReadPackageFile(path);
      ASSERT_TRUE(read.ok()) << GbkToUtf8(read.error);
      const PackageFile& file = *read.file;
      EXPECT_EQ(file.layout, layout);
      EXPECT_EQ(file.separator, layout == PackageLayout::Current ? '\t' : ',');
      ASSERT_EQ(file.columns.size(), PackageCellCount(layout));
      ASSERT_EQ(file.rows.size(), 2u);
      for (const PackageFileRow& row : file.rows) {
        EXPECT_EQ(row.cells.size(), PackageCellCount(layout));
        // No flaw is expected even for the value with the byte 0xFF: the writer already dropped
        // it, so the reader never meets it.
        EXPECT_FALSE(row.flaws.any());
      }
      const PackageFileRow& row = file.rows[0];
      EXPECT_EQ(file.cell(row, "title"), value.readTitle);
      EXPECT_EQ(file.cell(row, "description"), value.readDescription);
      EXPECT_EQ(file.cell(row, "num_id"), "520000000001");
      EXPECT_EQ(file.cell(file.rows[1], "num_id"), "520000000002");
      EXPECT_EQ(file.cell(row, "price"), "59.00");
      EXPECT_EQ(file.cell(row, "cateProps"), "20000:3275069;1627207:28320;");
      EXPECT_EQ(file.cell(row, "picture"), "0123456789abcdef0123456789abcdef:1:0:|;");
      if (layout != PackageLayout::V4X) {
        EXPECT_EQ(file.cell(row, "subtitle"), value.readTitle);
      }

      // The independent reader sees the same cells, header lines included.
      const test::ParsedCsv python = test::ReadPackageWithPython(
          path, layout == PackageLayout::Current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
      ASSERT_TRUE(python.ok) << python.error;
      // Compares the complete file, header lines included, so differences in columns that are not
      // checked by name above are found too.
      EXPECT_EQ(AllRecords(file), python.rows);
    }
  }
}

TEST(PackageReaderTest, CarriedCharactersComeBackAsTheWriterCarriedThem) {
  // The current layout holds them: written as the characters, read back as
  // the references they were carried as. The GBK layouts keep them as
  // references in the description and leave them out of the title.
  for (PackageLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    TempDir dir;
    ItemRecord r = PlainRecord();
    // The title mixes a numeric and a named reference, and the current layout must return each in
    // the form it had. In the GBK layouts both vanish and the two characters around them join up.
    r.title = "标&#8482;题&yen;";
    r.description = "<p>&#128512;</p>";
    const PackageRead read = ReadPackageFile(WritePackage(dir, {r}, layout));
    ASSERT_TRUE(read.ok());
    const PackageFileRow& row = read.file->rows.at(0);
    EXPECT_FALSE(row.flaws.any());
    EXPECT_EQ(read.file->cell(row, "title"), layout == PackageLayout::Current ? r.title : "标题");
    EXPECT_EQ(read.file->cell(row, "description"), "<p>&#128512;</p>");
  }
}

TEST(PackageReaderTest, RowsKnowTheLineTheyStartOn) {
  TempDir dir;
  ItemRecord first = PlainRecord();
  first.description = "<p>1</p>\r\n<p>2</p>\r\n";
  ItemRecord second = PlainRecord();
  second.itemId = "2";
  for (PackageLayout layout : kLayouts) {
    const PackageRead read = ReadPackageFile(WritePackage(dir, {first, second}, layout));
    ASSERT_TRUE(read.ok());
    const std::size_t header = layout == PackageLayout::V4X ? 1 : 3;
    ASSERT_EQ(read.file->rows.size(), 2u);
    EXPECT_EQ(read.file->rows[0].line, header + 1);
    EXPECT_EQ(read.file->rows[1].line, header + 4);  // the description spans three lines
  }
}

TEST(PackageReaderTest, FourXColumnsGetTheKeysOfTheSameColumnsIn5X) {
  TempDir dir;
  const PackageRead read = ReadPackageFile(WritePackage(dir, {PlainRecord()}, PackageLayout::V4X));
  ASSERT_TRUE(read.ok());
  const PackageFile& file = *read.file;
  EXPECT_EQ(file.columns.front().key, "title");
  EXPECT_EQ(file.columns.back().name, "宝贝链接");  // the space after the last name is not part of it
  EXPECT_EQ(file.columns.back().key, "item_link");
  // The address is built from the host given to AssemblePackageRow in WritePackage and the
  // record's item number.
  EXPECT_EQ(file.cell(file.rows[0], "item_link"), "http://127.0.0.1:8080/item.htm?id=520000000001&");
  EXPECT_EQ(file.cell(file.rows[0], "propAlias"), ";");
  // An unknown key gives an empty string, so the caller cannot tell a missing column from an empty
  // cell by this value.
  EXPECT_EQ(file.cell(file.rows[0], "no such key"), "");
  // A 4.X name we do not know stays its own key.
  EXPECT_EQ(FourXColumnKey("新列"), "新列");
}

// Puts the little-endian byte order mark in front of the text. Only characters that GBK has can be
// passed this way; Utf16Units supplies the others.
std::string Utf16(const std::string& gbk) { return "\xFF\xFE" + GbkToUtf16Le(gbk); }

// Writes each unit low byte first, so 0x2122 becomes the bytes 22 21. A unit must fit in 16 bits,
// so a character beyond that is passed as its two surrogates. No byte order mark is added, which
// lets the result be appended to Utf16().
std::string Utf16Units(std::initializer_list<unsigned> units) {
  std::string out;
  for (unsigned u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

const std::string kCurrentHead = "version 1.00\r\ntitle\tnum_id\r\n宝贝名称\t数字ID\r\n";
const std::string k5Head = "version 1.00,\r\ntitle,num_id\r\n宝贝名称,数字ID\r\n";

TEST(PackageReaderTest, CharactersOfTheCurrentLayoutThatGbkLacksComeBackAsReferences) {
  // "™" (U+2122), an emoji (a surrogate pair), the euro sign, then a lone
  // surrogate and a zero character, which stand for nothing.
  const std::string bytes = Utf16(kCurrentHead) + Utf16Units({'a', 0x2122, 0xD83D, 0xDE00, 0x20AC, 0xA5, '\t', '1'}) +
                            Utf16Units({'\r', '\n', 'b', 0xDC00, 0, 'c', '\t', '2', '\r', '\n'});
  const PackageRead read = ParsePackageBytes(bytes);
  ASSERT_TRUE(read.ok()) << GbkToUtf8(read.error);
  const PackageFile& file = *read.file;
  EXPECT_EQ(file.layout, PackageLayout::Current);
  ASSERT_EQ(file.rows.size(), 2u);
  // 0x2122 is 8482 in decimal, and the pair D83D DE00 joins to 128512. The euro sign becomes the
  // single byte 0x80, which the code page has, and so needs no reference.
  EXPECT_EQ(file.cell(file.rows[0], "title"), "a&#8482;&#128512;\x80&yen;");
  EXPECT_TRUE(file.rows[0].flaws.unencodableCells.empty());
  EXPECT_EQ(file.cell(file.rows[1], "title"), "bc");
  // Two units were dropped from the title, yet the cell is listed once, by its index 0. The
  // characters that became references in the first row do not count as a flaw.
  EXPECT_EQ(file.rows[1].flaws.unencodableCells, std::vector<std::size_t>{0});
}

TEST(PackageReaderTest, FilesOfOtherProgramsAreReadAsTheyAre) {
  // The last three fields default to a file without flaws. They describe the whole file and not a
  // row, so the cases that expect a flaw have just one row each.
  struct Case {
    const char* what;
    std::string bytes;
    PackageLayout layout;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lines;
    // Set when text follows a closing quote, as in "a"b, which reads as ab. A quote inside a cell
    // that does not begin with one is ordinary text and sets nothing.
    bool strayQuote = false;
    // Set when the file ends before the closing quote. The cell then holds all that was left,
    // separators and line ends included: "a,1 and its line end form one cell.
    bool unclosed = false;
    std::vector<std::size_t> unencodable;
  };
  // Rows keep the number of cells they have, with no padding or cutting to the two columns. In the
  // case with 0x81, the comma after it cannot be a GBK trail byte, so only 0x81 is dropped and the
  // comma still separates. That literal is split after \0 so that the 2 is not read as part of an
  // octal escape, and its length of 8 keeps the zero byte.
  const Case cases[] = {
      {"LF line ends, no last line end",
       k5Head + "\"a\",1\n\"b\",2",
       PackageLayout::V5X,
       {{"a", "1"}, {"b", "2"}},
       {4, 5},
       false,
       false,
       {}},
      {"empty lines between rows",
       k5Head + "\r\n\"a\",1\r\n\r\n\r\nb,2\r\n",
       PackageLayout::V5X,
       {{"a", "1"}, {"b", "2"}},
       {5, 8},
       false,
       false,
       {}},
      {"a short row and a long one",
       k5Head + "a\r\nb,2,3\r\n",
       PackageLayout::V5X,
       {{"a"}, {"b", "2", "3"}},
       {4, 5},
       false,
       false,
       {}},
      {"text after a closing quote", k5Head + "\"a\"b,1\r\n", PackageLayout::V5X, {{"ab", "1"}}, {4}, true, false, {}},
      {"a quote inside a bare cell", k5Head + "a\"b,1\r\n", PackageLayout::V5X, {{"a\"b", "1"}}, {4}, false, false, {}},
      {"the file ends inside a quoted cell",
       k5Head + "\"a,1\r\n",
       PackageLayout::V5X,
       {{"a,1\r\n"}},
       {4},
       false,
       true,
       {}},
      {"a byte that starts no character, a zero byte",
       k5Head + std::string("a\x81,1\0"
                            "2\r\n",
                            8),
       PackageLayout::V5X,
       {{"a", "12"}},
       {4},
       false,
       false,
       {0, 1}},
      {"the euro sign of the code page",
       k5Head + "\x80,1\r\n",
       PackageLayout::V5X,
       {{"\x80", "1"}},
       {4},
       false,
       false,
       {}},
      {"4.X names without the closing space",
       "宝贝名称,数字ID\r\n\"a\",1\r\n",
       PackageLayout::V4X,
       {{"a", "1"}},
       {2},
       false,
       false,
       {}},
      {"current layout with LF line ends",
       Utf16("version 1.00\ntitle\tnum_id\n名\t号\n\"x\ty\"\t1\n"),
       PackageLayout::Current,
       {{"x\ty", "1"}},
       {4},
       false,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackageRead read = ParsePackageBytes(c.bytes);
    ASSERT_TRUE(read.ok()) << GbkToUtf8(read.error);
    EXPECT_EQ(read.file->layout, c.layout);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lines;
    bool stray = false;
    bool unclosed = false;
    std::vector<std::size_t> unencodable;
    for (const PackageFileRow& row : read.file->rows) {
      rows.push_back(row.cells);
      lines.push_back(row.line);
      stray = stray || row.flaws.strayQuote;
      unclosed = unclosed || row.flaws.unclosedCell;
      // Cell indexes of all rows are joined into one list, so an index does not tell which row it
      // came from.
      unencodable.insert(unencodable.end(), row.flaws.unencodableCells.begin(), row.flaws.unencodableCells.end());
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(stray, c.strayQuote);
    EXPECT_EQ(unclosed, c.unclosed);
    EXPECT_EQ(unencodable, c.unencodable);
  }
}

TEST(PackageReaderTest, WhatIsNoPackageIsRefusedByName) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last case shows that the form matters: a line of names alone is accepted as 4.X in GBK, as
  // the test above does, but a UTF-16 file must begin with the version line.
  const Case cases[] = {
      {"empty", ""},
      {"a list file", "标题\t价格\r\n"},
      {"version line alone", "version 1.00,,,\r\n"},
      {"current layout without its version line", Utf16("宝贝名称\t数字ID\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(dir / "x.csv", c.bytes);
    const PackageRead read = ReadPackageFile(dir / "x.csv");
    // The failure kind keeps a file that was read but is no package apart from one that could not
    // be read at all, which the loop below covers.
    EXPECT_EQ(read.failure, PackageReadFailure::NotAPackage);
    EXPECT_FALSE(read.file.has_value());
    EXPECT_NE(read.error.find("x.csv"), std::string::npos) << GbkToUtf8(read.error);
  }
  // The second path is the temporary folder itself: it exists, but reading it as a file must fail
  // in the same way as a missing file.
  for (const auto& path : {dir / "missing.csv", dir.path()}) {
    const PackageRead read = ReadPackageFile(path);
    EXPECT_EQ(read.failure, PackageReadFailure::Unreadable) << path;
    EXPECT_NE(read.error.find("无法读取数据包"), std::string::npos);
  }
}

}  // namespace
}  // namespace jhc
