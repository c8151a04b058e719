#include "text/codepage.hpp"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "text/gbk.hpp"

namespace jhc {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU converters are not thread-safe; each thread keeps its own.
UConverter* ThreadConverter(const char* name) {
  thread_local std::unordered_map<std::string, ConverterPtr> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name, &status);
  if (U_FAILURE(status)) return nullptr;
  // What the code page lacks is written as a decimal character reference.
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
  cache.emplace(name, ConverterPtr(c));
  return c;
}

icu::UnicodeString Decode(std::string_view bytes, const char* codepage) {
  UConverter* c = ThreadConverter(codepage);
  if (!c) return {};
  ucnv_reset(c);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out(bytes.data(), static_cast<int32_t>(bytes.size()), c, status);
  return U_SUCCESS(status) ? out : icu::UnicodeString();
}

std::string Encode(const icu::UnicodeString& text, const char* codepage) {
  UConverter* c = ThreadConverter(codepage);
  if (!c || text.isEmpty()) return {};
  ucnv_reset(c);
  UErrorCode status = U_ZERO_ERROR;
  int32_t need = text.extract(nullptr, 0, c, status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<std::size_t>(need), '\0');
  status = U_ZERO_ERROR;
  ucnv_reset(c);
  text.extract(out.data(), need, c, status);
  return out;
}

constexpr const char* kGbk = "windows-936-2000";
constexpr const char* kBig5 = "windows-950-2000";
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kUtf16Le = "UTF-16LE";

// GBK double-byte tables for the lossless decoder, built once.
struct GbkTables {
  std::vector<char32_t> pairToCode;  // index (lead << 8 | trail) -> code point or 0
  std::unordered_map<char32_t, std::uint16_t> codeToPair;
};

const GbkTables& Tables() {
  static const GbkTables tables = [] {
    GbkTables t;
    t.pairToCode.assign(65536, 0);
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open(kGbk, &status));
    if (U_FAILURE(status)) return t;
    ConverterPtr back(ucnv_open(kGbk, &status));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(c.get());
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        int32_t n = ucnv_toUChars(c.get(), out, 4, in, 2, &status);
        if (U_FAILURE(status) || n != 1 || (out[0] >= 0xD800 && out[0] <= 0xDFFF)) continue;
        // Keep only pairs that come back as the same two bytes.
        char again[8];
        status = U_ZERO_ERROR;
        ucnv_reset(back.get());
        ucnv_setFromUCallBack(back.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        int32_t m = ucnv_fromUChars(back.get(), again, 8, out, 1, &status);
        if (U_FAILURE(status) || m != 2 || again[0] != in[0] || again[1] != in[1]) continue;
        t.pairToCode[static_cast<std::size_t>(lead << 8 | trail)] = out[0];
        t.codeToPair.emplace(out[0], static_cast<std::uint16_t>(lead << 8 | trail));
      }
    }
    return t;
  }();
  return tables;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out = Encode(Decode(UpToFirstZero(utf8), kUtf8), kGbk);
  return std::string(UpToFirstZero(out));
}

std::string Big5ToGbkSimplified(std::string_view big5) {
  icu::UnicodeString text = Decode(UpToFirstZero(big5), kBig5);
  static std::once_flag once;
  static std::unique_ptr<icu::Transliterator> proto;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    proto.reset(icu::Transliterator::createInstance("Traditional-Simplified", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) proto.reset();
  });
  if (proto) {
    // Transliterators are not thread-safe: each call works on a clone.
    std::unique_ptr<icu::Transliterator> t(proto->clone());
    t->transliterate(text);
  }
  return Encode(text, kGbk);
}

std::string GbkToUtf8(std::string_view gbk) { return Encode(Decode(gbk, kGbk), kUtf8); }

std::string Utf16LeToUtf8(std::string_view utf16le) { return Encode(Decode(utf16le, kUtf16Le), kUtf8); }

std::string GbkToUtf16Le(std::string_view gbk) { return Encode(Decode(gbk, kGbk), kUtf16Le); }

std::wstring DecodeGbkLossless(std::string_view gbk, std::vector<std::size_t>& byteOffsets) {
  const GbkTables& t = Tables();
  // Never more characters than bytes: both are sized once and cut to fit.
  std::wstring out(gbk.size(), L'\0');
  byteOffsets.resize(gbk.size() + 1);
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < gbk.size()) {
    auto b = static_cast<unsigned char>(gbk[i]);
    byteOffsets[n] = i;
    if (b < 0x80) {
      out[n++] = static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    if (i + 1 < gbk.size() && IsGbkLead(b) && IsGbkTrail(static_cast<unsigned char>(gbk[i + 1]))) {
      char32_t code = t.pairToCode[static_cast<std::size_t>(b << 8 | static_cast<unsigned char>(gbk[i + 1]))];
      if (code != 0) {
        out[n++] = static_cast<wchar_t>(code);
        i += 2;
        continue;
      }
    }
    out[n++] = static_cast<wchar_t>(0xDC00 + b);
    ++i;
  }
  byteOffsets[n] = gbk.size();
  out.resize(n);
  byteOffsets.resize(n + 1);
  return out;
}

std::wstring DecodeGbkLossless(std::string_view gbk) {
  std::vector<std::size_t> offsets;
  return DecodeGbkLossless(gbk, offsets);
}

std::string EncodeGbkLossless(std::wstring_view text) {
  const GbkTables& t = Tables();
  std::string out;
  out.reserve(text.size() * 2);
  for (wchar_t w : text) {
    auto c = static_cast<char32_t>(w);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));
    } else if (auto it = t.codeToPair.find(c); it != t.codeToPair.end()) {
      out.push_back(static_cast<char>(it->second >> 8));
      out.push_back(static_cast<char>(it->second & 0xFF));
    } else if (c == 0x20AC) {
      out.push_back('\x80');
    } else {
      out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
    }
  }
  return out;
}

bool GbkHolds(char32_t codePoint) {
  if (codePoint < 0x80 || codePoint == 0x20AC) return true;
  const GbkTables& t = Tables();
  return t.codeToPair.contains(codePoint);
}

}  // namespace jhc
