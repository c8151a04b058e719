#include "text/html_to_gbk.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <memory>

#include "text/gbk.hpp"

namespace jhc {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU converters are not thread-safe; each thread keeps its own, set to write
// unmappable characters as decimal character references.
UConverter* ThreadGbkConverter() {
  thread_local std::unique_ptr<UConverter, ConverterCloser> converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open("windows-936-2000", &status));
    if (U_FAILURE(status)) return std::unique_ptr<UConverter, ConverterCloser>();
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return std::unique_ptr<UConverter, ConverterCloser>();
    return c;
  }();
  return converter.get();
}

}  // namespace

std::string Utf8HtmlToGbk(std::string_view utf8) {
  UConverter* c = ThreadGbkConverter();
  if (!c) return {};
  const std::string_view text = UpToFirstZero(utf8);
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The yen sign has a name that pages use and patterns look for.
  unicode.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0xA5)), icu::UnicodeString("&yen;", -1, US_INV));
  if (unicode.isEmpty()) return {};
  ucnv_reset(c);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t need = unicode.extract(nullptr, 0, c, status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<std::size_t>(need), '\0');
  status = U_ZERO_ERROR;
  ucnv_reset(c);
  unicode.extract(out.data(), need, c, status);
  if (U_FAILURE(status)) return {};
  return out;
}

}  // namespace jhc
