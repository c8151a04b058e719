#include "collect/title_rules.hpp"

#include <fstream>
#include <sstream>

#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/replace_many.hpp"
#include "text/text_file_encoding.hpp"

namespace jhc {
namespace {

// A rules file is a few lines; anything bigger is not one.
constexpr std::size_t kMaxRulesFileBytes = 1 << 20;

std::string StripLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

TitleRules ParseTitleRules(std::string_view text) {
  const std::string gbk = TextFileToGbk(text);
  TitleRules rules;
  std::size_t start = 0;
  while (start < gbk.size()) {
    std::size_t end = gbk.find('\n', start);
    if (end == std::string::npos) end = gbk.size();
    const std::string line = Trim(StripLineEnd(std::string_view(gbk).substr(start, end - start)));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t arrow = FindGbk(line, "=>");
    if (arrow == std::string::npos) {
      rules.rules.push_back({line, ""});
    } else {
      std::string from = Trim(std::string_view(line).substr(0, arrow));
      if (from.empty()) continue;
      rules.rules.push_back({std::move(from), Trim(std::string_view(line).substr(arrow + 2))});
    }
  }
  return rules;
}

std::variant<TitleRules, TitleRulesError> LoadTitleRules(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string name = PathToGbk(file);
  if (!in) return TitleRulesError{"标题规则文件读取失败：" + name};
  std::string text(kMaxRulesFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return TitleRulesError{"标题规则文件读取失败：" + name};
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxRulesFileBytes) return TitleRulesError{"标题规则文件太大：" + name};
  // Rules read in the wrong code page would change titles at random.
  if (DetectTextFileEncoding(text) == TextFileEncoding::Neither)
    return TitleRulesError{"标题规则文件既不是GBK也不是UTF-8编码：" + name};
  return ParseTitleRules(text);
}

std::string ApplyTitleRules(const TitleRules& rules, std::string_view title) {
  std::string text(title);
  for (const TitleRule& rule : rules.rules) text = ReplaceMany(text, {{rule.from, rule.to}});
  // A removed word may leave doubled or edge spaces behind.
  std::string squeezed;
  for (char c : Trim(text)) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  return squeezed;
}

}  // namespace jhc
