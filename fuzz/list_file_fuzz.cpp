// The list file over hostile bytes: every parsed row has its four fields,
// and a list written out reads back as the same rows.
#include <cstdint>
#include <string>

#include "itemlist/item_list_file.hpp"
#include "support/fuzz_support.hpp"
#include "text/gbk.hpp"

using namespace jhc;

namespace {

bool EndsWithBlank(std::string_view s) {
  return !s.empty() && (s.back() == ' ' || (s.size() >= 2 && s.substr(s.size() - 2) == "\xA1\xA1"));
}
bool StartsWithBlank(std::string_view s) { return !s.empty() && (s.front() == ' ' || s.substr(0, 2) == "\xA1\xA1"); }

// A field that the "||" join can carry and give back: not ending in "|" nor
// in a byte that could pair with the separator's first "|" as a double-byte
// character.
bool Joinable(std::string_view field) {
  if (field.empty()) return true;
  const auto last = static_cast<unsigned char>(field.back());
  return field.back() != '|' && !IsGbkLead(last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<ItemRow> rows = ParseItemListFile(bytes);
  for (const ItemRow& row : rows) {
    for (const std::string* field : {&row.title, &row.itemId, &row.price, &row.address}) {
      fuzz::Check(field->find('\n') == std::string::npos && field->find('\0') == std::string::npos &&
                      field->find('\x1A') == std::string::npos,
                  "a field holds a line end", *field);
      fuzz::Check(FindGbk(*field, "||") == std::string::npos, "a field holds the separator", *field);
    }
  }
  if (rows.empty()) return 0;

  bool roundTrips = !StartsWithBlank(rows.front().title) && !EndsWithBlank(rows.back().address);
  for (const ItemRow& row : rows) {
    roundTrips =
        roundTrips && !row.address.empty() && Joinable(row.title) && Joinable(row.itemId) && Joinable(row.price);
  }
  if (!roundTrips) return 0;
  const std::string text = FormatItemListFile(rows);
  const std::vector<ItemRow> again = ParseItemListFile(text);
  fuzz::Check(again == rows, "a written list reads back otherwise", text);
  return 0;
}
