// juhuocang-cli speaks the seller's language: under a Chinese locale its own
// texts (--help, refusals, the summary it adds) come from the catalogue the
// build compiled, under any other they are the source's English, and the
// operation log's lines are the same in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "settings/program_language.hpp"
#include "support/market_suite.hpp"
#include "support/temp_dir.hpp"
#include "text/message_catalog.hpp"

namespace jhc::test {
namespace {

namespace fs = std::filesystem;

// Both runs of a test differ only in which of these two constants run() puts in LANG, and
// ARunsSummaryFollowsTheLocaleAndItsLogLinesDoNot also tells its passes apart by them.
constexpr const char* kChinese = "zh_CN.UTF-8";
constexpr const char* kEnglish = "C.UTF-8";

// In UTF-8 each byte of a non-ASCII character has its high bit set, so testing single bytes is
// enough to find Chinese text without decoding it.
bool AllAscii(const std::string& text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
  return true;
}

// Only text ended by a newline counts as a line: "a\nb" gives just "a", and empty output gives an
// empty vector, on which the callers' at(0) throws and so fails the test.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class CliLanguage : public MarketSuite {
 protected:
  // This hides the base class's function of the same name and googletest calls only this one, so
  // the marketplace has to be started from here. TearDownTestSuite undoes the two steps in reverse
  // order.
  static void SetUpTestSuite() {
    MarketSuite::SetUpTestSuite();
    const fs::path file = ResolveCatalogueFile({}, JHC_BINARY_DIR "/locale", UiLanguage::Chinese);
    ASSERT_FALSE(file.empty());
    s_catalog = new MessageCatalog(*MessageCatalog::Load(file));
  }
  static void TearDownTestSuite() {
    delete s_catalog;
    s_catalog = nullptr;
    MarketSuite::TearDownTestSuite();
  }

  // text with "%1", "%2" ... replaced by args in order.
  static std::string Filled(std::string text, std::initializer_list<std::string_view> args) {
    std::size_t n = 1;
    // The search resumes behind the inserted argument, so an argument that contains its own mark
    // is not replaced again without end. With "bogus", "unknown option --%1 (see --help)" becomes
    // "unknown option --bogus (see --help)".
    for (const std::string_view arg : args) {
      const std::string mark = "%" + std::to_string(n++);
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
        text.replace(at, mark.size(), arg);
    }
    return text;
  }
  // The catalogue's text for msgid, with the arguments in place.
  static std::string Chinese(const char* msgid, std::initializer_list<std::string_view> args = {}) {
    // A msgid absent from the catalogue fails the test by name and goes on with an empty text, so
    // the null pointer is not dereferenced.
    const std::string* text = s_catalog->find(msgid);
    EXPECT_NE(text, nullptr) << msgid;
    return Filled(text != nullptr ? *text : std::string(), args);
  }
  // The msgid is itself the English text, so no catalogue is consulted.
  static std::string English(const char* msgid, std::initializer_list<std::string_view> args = {}) {
    return Filled(msgid, args);
  }

  // LANG is the only locale variable set here. The home and XDG folders lie below m_dir, which
  // keeps what a run writes there out of the home of whoever runs the tests.
  CliProcessResult run(const char* lang, std::vector<std::string> args) {
    CliProcessOptions o;
    o.arguments = std::move(args);
    o.environment = {{"LANG", lang},
                     {"HOME", (m_dir / "home").string()},
                     {"XDG_CONFIG_HOME", (m_dir / "home" / ".config").string()},
                     {"XDG_CACHE_HOME", (m_dir / "home" / ".cache").string()},
                     {"XDG_STATE_HOME", (m_dir / "home" / ".local" / "state").string()},
                     {"QT_QPA_PLATFORM", "offscreen"}};
    return RunCliProcess(o);
  }

  // Static because googletest builds a new fixture object for each test, while the catalogue is
  // loaded once for the suite; m_dir is new for each test.
  inline static MessageCatalog* s_catalog = nullptr;
  TempDir m_dir;
};

TEST_F(CliLanguage, HelpIsChineseUnderAChineseLocaleAndEnglishOtherwise) {
  const CliProcessResult zh = run(kChinese, {"--help"});
  const CliProcessResult en = run(kEnglish, {"--help"});
  ASSERT_EQ(zh.exitCode, 0) << zh.err;
  ASSERT_EQ(en.exitCode, 0) << en.err;
  EXPECT_EQ(Lines(zh.out).at(0), Chinese("Usage: juhuocang-cli [OPTIONS] [ADDRESS...]"));
  EXPECT_EQ(Lines(en.out).at(0), "Usage: juhuocang-cli [OPTIONS] [ADDRESS...]");
  EXPECT_TRUE(AllAscii(en.out)) << en.out;
  // Every option is described in Chinese: no English description is left.
  for (const char* msgid : {"import a list file before the addresses are added", "this text"}) {
    // The English help must contain the msgid first, otherwise its absence from the Chinese help
    // would prove nothing.
    EXPECT_NE(en.out.find(msgid), std::string::npos) << msgid;
    EXPECT_EQ(zh.out.find(msgid), std::string::npos) << msgid;
    EXPECT_NE(zh.out.find(Chinese(msgid)), std::string::npos) << msgid;
  }
  // LC_ALL is over LANG, LC_MESSAGES over LANG.
  CliProcessOptions o;
  // Built by hand because run() sets LANG alone, and these two runs need a second locale variable
  // that contradicts it.
  o.arguments = {"--help"};
  o.environment = {{"LANG", kChinese}, {"LC_ALL", kEnglish}};
  EXPECT_EQ(Lines(RunCliProcess(o).out).at(0), "Usage: juhuocang-cli [OPTIONS] [ADDRESS...]");
  o.environment = {{"LANG", kEnglish}, {"LC_MESSAGES", kChinese}};
  EXPECT_EQ(Lines(RunCliProcess(o).out).at(0), Chinese("Usage: juhuocang-cli [OPTIONS] [ADDRESS...]"));
}

TEST_F(CliLanguage, RefusalsAreInTheLocalesLanguage) {
  const std::string list = (m_dir / "no-such-list.txt").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string english;
    std::string chinese;
  };
  // One refusal comes from an unknown option, the other from a list path that nothing creates,
  // given with a usable configuration.
  const Case cases[] = {
      {"unknown_option",
       {"--bogus"},
       "juhuocang-cli: " + English("unknown option --%1 (see --help)", {"bogus"}) + "\n" +
           English("Try 'juhuocang-cli --help'.") + "\n",
       "juhuocang-cli: " + Chinese("unknown option --%1 (see --help)", {"bogus"}) + "\n" +
           Chinese("Try 'juhuocang-cli --help'.") + "\n"},
      {"no_list_file",
       {"-c", s_market->startupIni().string(), "-d", (m_dir / "data").string(), "-i", list},
       "juhuocang-cli: " + English("--import: no list file %1", {list}) + "\n",
       "juhuocang-cli: " + Chinese("--import: no list file %1", {list}) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliProcessResult zh = run(kChinese, c.args);
    const CliProcessResult en = run(kEnglish, c.args);
    EXPECT_EQ(zh.exitCode, 2);
    EXPECT_EQ(en.exitCode, 2);
    EXPECT_NE(zh.err.find(c.chinese), std::string::npos) << zh.err;
    EXPECT_NE(en.err.find(c.english), std::string::npos) << en.err;
    // Guards the check on zh.err: were the catalogue's text still plain English, an untranslated
    // refusal would match it and pass.
    EXPECT_FALSE(AllAscii(c.chinese));
  }
}

TEST_F(CliLanguage, ARunsSummaryFollowsTheLocaleAndItsLogLinesDoNot) {
  const std::string item = s_market->baseUrl() + "/item.htm?id=520000000101";
  std::string logs[2];
  for (const char* lang : {kEnglish, kChinese}) {
    SCOPED_TRACE(lang);
    // This compares pointers, not characters, which works because the loop runs over the two
    // constants themselves.
    const bool chinese = lang == kChinese;
    // The same folders for both runs, so that the log names the same paths.
    fs::remove_all(m_dir / "data");
    fs::remove_all(m_dir / "run");
    fs::create_directories(m_dir / "run");
    const std::string csv = (m_dir / "run" / "package.csv").string();
    const CliProcessResult r =
        run(lang, {"-c", s_market->startupIni().string(), "-d", (m_dir / "data").string(), "-o", csv, item});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const auto say = [chinese](const char* msgid, std::initializer_list<std::string_view> args) {
      return chinese ? Chinese(msgid, args) : English(msgid, args);
    };
    EXPECT_NE(r.out.find(say("Package: %1", {csv}) + "\n"), std::string::npos) << r.out;
    // Only the folder is filled in and no line end is expected after it, since the log's file name
    // depends on when the run started.
    EXPECT_NE(r.out.find(say("Run log: %1", {(m_dir / "data" / "options" / "logs").string()})), std::string::npos)
        << r.out;
    // The operation log's lines, the times aside: their stamps (the first
    // word) and the run log's name, which is the run's start time.
    const std::string logsFolder = (m_dir / "data" / "options" / "logs").string() + "/";
    for (const std::string& line : Lines(r.out)) {
      // A line counts as the operation log's when it starts with a digit, the beginning of its
      // time stamp; the translated summary lines are passed over, as they differ by design.
      if (line.empty() || line[0] < '0' || line[0] > '9') continue;
      const std::size_t space = line.find(' ');
      // Without a space the cut starts at the line's end and leaves an empty text; passing npos to
      // substr would throw.
      std::string text = line.substr(space == std::string::npos ? line.size() : space);
      // Whatever stands between the folder and ".log" becomes START, so "logs/X.log" turns into
      // "logs/START.log" in both runs. If ".log" does not follow, the count exceeds the text and
      // replace() stops at its end.
      if (const std::size_t at = text.find(logsFolder); at != std::string::npos)
        text.replace(at + logsFolder.size(), text.find(".log", at) - at - logsFolder.size(), "START");
      logs[chinese ? 1 : 0] += text + "\n";
    }
  }
  // Two empty logs would compare equal, so the comparison below means something only once lines
  // were collected.
  EXPECT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace jhc::test
