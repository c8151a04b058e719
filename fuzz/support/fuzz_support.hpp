#pragma once
// Shared pieces of the harnesses: cutting one input into several texts, a
// strict CSV reader, a scratch folder and the check that stops a run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.hpp"

namespace jhc::fuzz {

// Byte 0xFF is neither GBK nor UTF-8, so seed files can name the texts they
// hold with it: the input cut at every 0xFF, padded with empty texts to at
// least `count`.
inline constexpr char kPartSeparator = '\xff';
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// Prints what failed, with the texts that show it, and aborts: libFuzzer
// keeps the input.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});
inline void Check(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition) Fail(what, detail);
}

// RFC 4180 without leniency: a cell is bare (no double quote in it) or
// quoted from its first byte, with "" for a quote inside and the separator or
// the row's end right after the closing quote; rows end in "\r\n", also the
// last one. Line breaks are allowed only inside quoted cells.
struct StrictCsv {
  std::vector<std::vector<std::string>> rows;
  std::string error;  // empty when the text is well formed
  bool ok() const { return error.empty(); }
};
StrictCsv ReadStrictCsv(std::string_view text, char separator = ',');

// A folder of this process under the system's temporary folder, made once.
const std::filesystem::path& ScratchFolder();
void WriteScratchFile(const std::filesystem::path& path, std::string_view bytes);

// Answers every question with its first button and cancels file choices; the
// page-range window takes the default range of a front end without one.
class AnsweringDialogs final : public Dialogs {
 public:
  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> chooseOpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(const FileChoice&) override { return std::nullopt; }
  std::size_t questions() const { return m_questions; }

 private:
  std::size_t m_questions = 0;
};

// Printable form of bytes for failure messages.
std::string Escaped(std::string_view bytes, std::size_t limit = 400);

}  // namespace jhc::fuzz
