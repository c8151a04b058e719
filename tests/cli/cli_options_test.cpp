/*
 * Checks how command-line words become either a filled options value or a usage error, and what
 * the usage text looks like. Two helpers unwrap the parser's variant, one for each expected
 * outcome. When the other outcome arrives they record a failure and return an empty value, so a
 * table loop goes on to its next case. The spelling and refusal tests are tables run through these
 * helpers. The last two tests read the usage text itself: the option names in it, its plain ASCII
 * and its wrapping at several widths.
 */
#include "cli/cli_options.hpp"

#include <gtest/gtest.h>

namespace jhc::test {
namespace {

// ADD_FAILURE does not leave the function, so a refusal gives default options and the caller's own
// expectations still run. Their failures then follow from the refusal reported first.
CliOptions Parsed(const std::vector<std::string>& args) {
  CliParseResult result = ParseCliArguments(args);
  if (auto* error = std::get_if<CliUsageError>(&result)) {
    ADD_FAILURE() << "refused: " << error->message;
    return {};
  }
  return std::get<CliOptions>(result);
}

// The mirror of Parsed. When the arguments are accepted it returns an empty text, in which no
// expected part can be found, so the refusal table reports that case twice.
std::string Refusal(const std::vector<std::string>& args) {
  CliParseResult result = ParseCliArguments(args);
  if (auto* error = std::get_if<CliUsageError>(&result)) return error->message;
  ADD_FAILURE() << "accepted what should be refused";
  return {};
}

TEST(CliOptions, DefaultsWithNoArguments) {
  CliOptions o = Parsed({});
  EXPECT_FALSE(o.configFile);
  EXPECT_FALSE(o.dataDir);
  EXPECT_EQ(o.mode, CliMode::Single);
  EXPECT_FALSE(o.pages);
  EXPECT_FALSE(o.importFile);
  EXPECT_FALSE(o.exportFile);
  EXPECT_FALSE(o.outFile);
  EXPECT_FALSE(o.listOnly);
  EXPECT_EQ(o.browser, CliBrowser::Web);
  EXPECT_FALSE(o.quiet);
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.version);
  EXPECT_FALSE(o.layout);
  EXPECT_FALSE(o.outerIdFromSource);
  EXPECT_FALSE(o.postageId);
  EXPECT_FALSE(o.locationProvince);
  EXPECT_FALSE(o.shopCategories);
  EXPECT_TRUE(o.addresses.empty());
  // Tells an empty argument list, not a missing address: -q alone gives no address and still
  // clears it.
  EXPECT_TRUE(o.noArguments);
  EXPECT_FALSE(Parsed({"-q"}).noArguments);
  EXPECT_FALSE(Parsed({"http://a/"}).noArguments);
}

TEST(CliOptions, EveryOptionInEverySpelling) {
  // The check is a function rather than an expected value because the options fill fields of
  // different types: texts, enums, flags and a page range.
  struct Case {
    std::vector<std::string> args;
    std::function<void(const CliOptions&)> check;
  };
  const std::vector<Case> cases = {
      {{"-c", "a.ini"}, [](const CliOptions& o) { EXPECT_EQ(o.configFile, "a.ini"); }},
      {{"-ca.ini"}, [](const CliOptions& o) { EXPECT_EQ(o.configFile, "a.ini"); }},
      {{"--config", "a.ini"}, [](const CliOptions& o) { EXPECT_EQ(o.configFile, "a.ini"); }},
      {{"--config=a.ini"}, [](const CliOptions& o) { EXPECT_EQ(o.configFile, "a.ini"); }},
      {{"-d", "/data"}, [](const CliOptions& o) { EXPECT_EQ(o.dataDir, "/data"); }},
      {{"--data-dir=/data"}, [](const CliOptions& o) { EXPECT_EQ(o.dataDir, "/data"); }},
      {{"-m", "shop"}, [](const CliOptions& o) { EXPECT_EQ(o.mode, CliMode::Shop); }},
      {{"--mode", "list"}, [](const CliOptions& o) { EXPECT_EQ(o.mode, CliMode::List); }},
      {{"--mode=single"}, [](const CliOptions& o) { EXPECT_EQ(o.mode, CliMode::Single); }},
      {{"--pages", "3-40"},
       [](const CliOptions& o) {
         // ASSERT leaves only this lambda. It keeps the lines below from dereferencing an unset
         // optional, and the table goes on with its next case.
         ASSERT_TRUE(o.pages);
         // The bounds are compared as texts: the parser hands over the digits as typed.
         EXPECT_EQ(o.pages->start, "3");
         EXPECT_EQ(o.pages->end, "40");
       }},
      {{"-i", "in.txt"}, [](const CliOptions& o) { EXPECT_EQ(o.importFile, "in.txt"); }},
      {{"--import=in.txt"}, [](const CliOptions& o) { EXPECT_EQ(o.importFile, "in.txt"); }},
      {{"-e", "out.txt"}, [](const CliOptions& o) { EXPECT_EQ(o.exportFile, "out.txt"); }},
      {{"--export", "out.txt"}, [](const CliOptions& o) { EXPECT_EQ(o.exportFile, "out.txt"); }},
      {{"-o", "p.csv"}, [](const CliOptions& o) { EXPECT_EQ(o.outFile, "p.csv"); }},
      {{"--out=p.csv"}, [](const CliOptions& o) { EXPECT_EQ(o.outFile, "p.csv"); }},
      {{"--list-only"}, [](const CliOptions& o) { EXPECT_TRUE(o.listOnly); }},
      {{"--browser", "fetch"}, [](const CliOptions& o) { EXPECT_EQ(o.browser, CliBrowser::Fetch); }},
      {{"--browser=web"}, [](const CliOptions& o) { EXPECT_EQ(o.browser, CliBrowser::Web); }},
      {{"-q"}, [](const CliOptions& o) { EXPECT_TRUE(o.quiet); }},
      {{"--quiet"}, [](const CliOptions& o) { EXPECT_TRUE(o.quiet); }},
      {{"-h"}, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--help"}, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--version"}, [](const CliOptions& o) { EXPECT_TRUE(o.version); }},
      {{"--layout", "4"}, [](const CliOptions& o) { EXPECT_EQ(o.layout, CliLayout::FourX); }},
      {{"--layout=5"}, [](const CliOptions& o) { EXPECT_EQ(o.layout, CliLayout::FiveX); }},
      {{"--layout", "new"}, [](const CliOptions& o) { EXPECT_EQ(o.layout, CliLayout::Current); }},
      {{"--outer-id-from-source"}, [](const CliOptions& o) { EXPECT_TRUE(o.outerIdFromSource); }},
      {{"--postage-id", "10086"}, [](const CliOptions& o) { EXPECT_EQ(o.postageId, "10086"); }},
      {{"--location=浙江/杭州"},
       [](const CliOptions& o) {
         // One value fills two fields; the slash between them belongs to neither.
         EXPECT_EQ(o.locationProvince, "浙江");
         EXPECT_EQ(o.locationCity, "杭州");
       }},
      {{"--shop-category", "1,2"}, [](const CliOptions& o) { EXPECT_EQ(o.shopCategories, "1,2"); }},
      {{"--no-reuse"}, [](const CliOptions& o) { EXPECT_TRUE(o.noReuse); }},
  };
  for (const Case& c : cases) {
    // The expectations sit in lambdas and in Parsed, so the trace adds the option that was
    // running. front() needs at least one word, so an empty list cannot be a case here; the
    // defaults test covers it.
    SCOPED_TRACE(c.args.front());
    c.check(Parsed(c.args));
  }
}

TEST(CliOptions, AddressesKeepTheirOrderAroundOptions) {
  // Seven words give four addresses: -m takes shop as its value, and the bare -- is dropped after
  // ending the options. The --quiet behind it is therefore an address and leaves quiet false.
  CliOptions o = Parsed({"http://a/1", "-m", "shop", "http://b/2", "--", "-not-an-option", "--quiet"});
  EXPECT_EQ(o.mode, CliMode::Shop);
  EXPECT_FALSE(o.quiet);
  EXPECT_EQ(o.addresses, (std::vector<std::string>{"http://a/1", "http://b/2", "-not-an-option", "--quiet"}));
}

TEST(CliOptions, NonAsciiTextsPassUnchanged) {
  CliOptions o = Parsed({"-o", "/tmp/数据包/新.csv", "http://店铺.example/"});
  // Compared byte for byte, so converting the argument to another encoding on the way would fail
  // here.
  EXPECT_EQ(o.outFile, "/tmp/数据包/新.csv");
  EXPECT_EQ(o.addresses, std::vector<std::string>{"http://店铺.example/"});
}

TEST(CliOptions, LaterRepeatWins) {
  // The mode is repeated in its other spelling, so -m and --mode must write the same field; -o is
  // repeated in the same one.
  CliOptions o = Parsed({"-m", "shop", "--mode", "list", "-o", "a.csv", "-o", "b.csv"});
  EXPECT_EQ(o.mode, CliMode::List);
  EXPECT_EQ(o.outFile, "b.csv");
}

TEST(CliOptions, RefusalsSayWhatToFix) {
  struct Case {
    std::vector<std::string> args;
    // Must not be empty: an empty text is found in every message, and the case would check no
    // wording.
    std::string expected;  // a part of the message
  };
  // Near misses matter here. --out has no value at all, while --out= has an empty one. -qv is not
  // split into two flags, although -ca.ini in the table above is an option with its value
  // attached. The page ranges fail in turn for no dash, a letter, no end, no start and a third
  // number.
  const std::vector<Case> cases = {
      {{"--colour"}, "unknown option --colour"},
      {{"-x"}, "unknown option -x"},
      {{"-m", "item"}, "use single, list or shop"},
      {{"--browser", "chrome"}, "use web or fetch"},
      {{"-c"}, "-c/--config needs a value"},
      {{"--out"}, "--out needs a value"},
      {{"--out="}, "non-empty value"},
      {{"--quiet=yes"}, "takes no value"},
      {{"-qv"}, "takes no value"},
      {{"--pages", "5"}, "START-END"},
      {{"--pages", "a-9"}, "START-END"},
      {{"--pages", "1-"}, "START-END"},
      {{"--pages", "-3"}, "START-END"},
      {{"--pages", "1-2-3"}, "START-END"},
      {{"--layout", "6"}, "use 4, 5 or new"},
      {{"--location", "浙江"}, "PROVINCE/CITY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // The streamed text is evaluated only when the expectation fails, so the second parse is just
    // for the report.
    EXPECT_NE(Refusal(c.args).find(c.expected), std::string::npos) << Refusal(c.args);
  }
}

TEST(CliOptions, ArgvFormSkipsTheProgramName) {
  // The array has no null entry at its end, so the parser must stop at the count of 3. Were the
  // name not skipped, it would turn up among the addresses.
  const char* argv[] = {"juhuocang-cli", "-q", "http://x/"};
  CliParseResult result = ParseCliArguments(3, argv);
  ASSERT_TRUE(std::holds_alternative<CliOptions>(result));
  EXPECT_TRUE(std::get<CliOptions>(result).quiet);
  EXPECT_EQ(std::get<CliOptions>(result).addresses, std::vector<std::string>{"http://x/"});
}

TEST(CliOptions, UsageNamesEveryLongOption) {
  const std::string usage = CliUsageText();
  for (const char* name : {"--config", "--data-dir", "--mode", "--pages", "--import", "--export", "--out",
                           "--list-only", "--browser", "--quiet", "--help", "--version", "--layout",
                           "--outer-id-from-source", "--postage-id", "--location", "--shop-category", "--with-partial"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // The usage and the refusals go to the terminal as they are: a Chinese
  // literal here would be GBK bytes on a UTF-8 terminal.
  const std::string refusal = Refusal({"--location", "x"});
  // A Chinese character has a byte with the high bit set in GBK as well as in UTF-8, so this one
  // test catches both. ASSERT stops at the first such byte instead of failing once for each.
  for (const std::string& text : {usage, refusal})
    for (char c : text) ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << text;
}

TEST(CliOptions, EveryHelpIsOneParagraphThatTheUsageWrapsToTheWidth) {
  // The catalogue and the wrapping take a description as one paragraph:
  // spaces or line breaks laid out by hand would show as gaps in its column.
  for (const std::size_t width : {std::size_t{50}, std::size_t{80}, std::size_t{120}}) {
    SCOPED_TRACE(width);
    const std::string usage = CliUsageText(width);
    std::size_t start = 0;
    // start moves past the line feed before the next search. Otherwise the same line feed would be
    // found again and the loop would not end.
    for (std::size_t end = usage.find('\n'); end != std::string::npos; end = usage.find('\n', start)) {
      const std::string line = usage.substr(start, end - start);
      start = end + 1;
      // The test for an empty line comes first because back() on an empty string is undefined.
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
      // Only an option's names alone, or one word alone (a long path), may
      // be wider.
      const std::size_t text = line.find_first_not_of(' ');
      // The search from position 2 skips the indent. A further pair of spaces means that a
      // description follows the names: "  -q, --quiet" counts as names alone, "  -q, --quiet
      // text" does not.
      const bool namesAlone = line.rfind("  -", 0) == 0 && line.find("  ", 2) == std::string::npos;
      const bool oneWord = text != std::string::npos && line.find(' ', text) == std::string::npos;
      if (!namesAlone && !oneWord) {
        // size() counts bytes, which equal terminal columns as long as the usage is ASCII.
        EXPECT_LE(line.size(), width) << line;
      }
      if (line.size() > kOptionHelpColumn) {
        // Starting at the help column leaves out the padding between names and description, so a
        // pair of spaces found here lies inside the description.
        EXPECT_EQ(line.find("  ", kOptionHelpColumn), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
}  // namespace jhc::test
