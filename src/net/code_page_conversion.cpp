#include "net/code_page_conversion.hpp"

#include "text/codepage.hpp"
#include "text/gbk.hpp"

namespace jhc {

std::string ConvertBody(std::string body, CodePageConversion conversion) {
  switch (conversion) {
    case CodePageConversion::Utf8ToGbk:
      return Utf8ToGbk(UpToFirstZero(body));
    case CodePageConversion::Big5ToSimplifiedGbk:
      return Big5ToGbkSimplified(UpToFirstZero(body));
    case CodePageConversion::None:
      break;
  }
  return body;
}

}  // namespace jhc
