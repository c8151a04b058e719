#include "itemlist/xls_workbook.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

#include "text/codepage.hpp"

namespace jhc {
namespace {

// ---- little-endian byte building ----
void Put8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void Put16(std::string& out, unsigned v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Set32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::u16string Utf16OfGbk(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c;
    std::size_t n;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if ((b >> 5) == 0x6) {
      c = b & 0x1F;
      n = 2;
    } else if ((b >> 4) == 0xE) {
      c = b & 0x0F;
      n = 3;
    } else {
      c = b & 0x07;
      n = 4;
    }
    if (i + n > utf8.size()) break;
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

constexpr std::size_t kMaxRecordData = 8224;

void Record(std::string& out, unsigned type, std::string_view data) {
  Put16(out, type);
  Put16(out, static_cast<unsigned>(data.size()));
  out.append(data);
}

// A short unicode string with an 8-bit length (sheet names).
std::string ShortUnicode(const std::u16string& s) {
  std::string d;
  Put8(d, static_cast<unsigned>(s.size()));
  Put8(d, 1);
  for (char16_t c : s) Put16(d, c);
  return d;
}

// The shared string table, split into CONTINUE records where it outgrows
// one record, with its EXTSST index.
struct SharedStrings {
  std::vector<std::u16string> strings;
  std::map<std::u16string, std::uint32_t> index;
  std::uint32_t references = 0;

  std::uint32_t add(std::u16string s) {
    ++references;
    auto [it, inserted] = index.emplace(std::move(s), static_cast<std::uint32_t>(strings.size()));
    if (inserted) strings.push_back(it->first);
    return it->second;
  }

  // Appends SST (+ CONTINUE) and EXTSST to out, which is the workbook stream
  // so far (the offsets EXTSST records are stream positions).
  void write(std::string& out) const {
    constexpr std::size_t kPerBucket = 8;
    struct Bucket {
      std::uint32_t streamPos;
      std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    std::size_t recordStart = out.size();
    Put16(out, 0x00FC);
    Put16(out, 0);
    Put32(out, references);
    Put32(out, static_cast<std::uint32_t>(strings.size()));
    auto used = [&] { return out.size() - recordStart - 4; };
    auto close = [&] {
      const std::size_t len = used();
      out[recordStart + 2] = static_cast<char>(len & 0xFF);
      out[recordStart + 3] = static_cast<char>(len >> 8);
    };
    auto openContinue = [&] {
      close();
      recordStart = out.size();
      Put16(out, 0x003C);
      Put16(out, 0);
    };

    for (std::size_t i = 0; i < strings.size(); ++i) {
      const std::u16string& s = strings[i];
      // The header and the first character never part.
      if (kMaxRecordData - used() < 5) openContinue();
      if (i % kPerBucket == 0)
        buckets.push_back(
            {static_cast<std::uint32_t>(out.size()), static_cast<std::uint16_t>(out.size() - recordStart)});
      Put16(out, static_cast<unsigned>(s.size()));
      Put8(out, 1);  // uncompressed UTF-16
      std::size_t k = 0;
      while (k < s.size()) {
        std::size_t room = (kMaxRecordData - used()) / 2;
        if (room == 0) {
          openContinue();
          Put8(out, 1);  // a continued string restates its encoding
          room = (kMaxRecordData - used()) / 2;
        }
        const std::size_t n = std::min(room, s.size() - k);
        for (std::size_t m = 0; m < n; ++m) Put16(out, s[k + m]);
        k += n;
      }
    }
    close();

    std::string ext;
    Put16(ext, kPerBucket);
    for (const Bucket& b : buckets) {
      Put32(ext, b.streamPos);
      Put16(ext, b.recordOffset);
      Put16(ext, 0);
    }
    // EXTSST has room for 1024 buckets; past that it is only an index that
    // readers do without.
    if (buckets.size() <= 1024) Record(out, 0x00FF, ext);
  }
};

std::string Bof(unsigned kind) {
  std::string d;
  Put16(d, 0x0600);
  Put16(d, kind);
  Put16(d, 0x0DBB);
  Put16(d, 0x07CC);
  Put32(d, 0);
  Put32(d, 0x06);
  return d;
}

std::string Font() {
  std::string d;
  Put16(d, 200);     // height in twips
  Put16(d, 0);       // attributes
  Put16(d, 0x7FFF);  // automatic colour
  Put16(d, 400);     // normal weight
  Put16(d, 0);       // no escapement
  Put8(d, 0);        // no underline
  Put8(d, 0);        // family
  Put8(d, 0x86);     // GB2312 character set
  Put8(d, 0);
  const std::u16string name = u"宋体";
  d += ShortUnicode(name);
  return d;
}

constexpr unsigned kTextFormat = 49;  // built-in "@"

// One XF record. Style XFs have parent 0xFFF; cell XFs point at style 0.
std::string Xf(bool style, unsigned format, unsigned usedAttributes) {
  std::string d;
  Put16(d, 0);  // font
  Put16(d, format);
  Put16(d, style ? 0xFFF5 : 0x0001);  // locked; style flag and parent
  Put8(d, 0x20);                      // bottom aligned, no wrap
  Put8(d, 0);                         // no rotation
  Put8(d, 0);                         // no indent, shrink-to-fit off
  Put8(d, usedAttributes);
  Put32(d, 0);  // no borders
  Put32(d, 0);
  Put16(d, 0x20C0);  // automatic pattern colours
  return d;
}

}  // namespace

namespace {

// The compound file around one stream named "Workbook".
std::string CompoundFile(std::string stream) {
  constexpr std::size_t kSector = 512;
  constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD, kDifat = 0xFFFFFFFC;
  // Streams below 4096 bytes would belong to the mini stream; padding keeps
  // the file to one kind of sector chain.
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const std::size_t streamSize = stream.size();
  stream.resize((streamSize + kSector - 1) / kSector * kSector, '\0');
  const std::size_t dataSectors = stream.size() / kSector;

  // Sectors: data, one directory sector, FAT sectors, DIFAT sectors.
  std::size_t fatSectors = 1, difatSectors = 0;
  while (true) {
    difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
    const std::size_t total = dataSectors + 1 + fatSectors + difatSectors;
    if (total <= fatSectors * 128) break;
    ++fatSectors;
  }
  const std::size_t dirSector = dataSectors;
  const std::size_t firstFat = dirSector + 1;
  const std::size_t firstDifat = firstFat + fatSectors;

  std::vector<std::uint32_t> fat(fatSectors * 128, kFree);
  for (std::size_t i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? static_cast<std::uint32_t>(i + 1) : kEnd;
  fat[dirSector] = kEnd;
  for (std::size_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFat;
  for (std::size_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifat;

  std::string out;
  out.reserve(kSector * (1 + dataSectors + 1 + fatSectors + difatSectors));
  // Header.
  out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  out.append(16, '\0');
  Put16(out, 0x003E);
  Put16(out, 0x0003);
  Put16(out, 0xFFFE);
  Put16(out, 9);  // 512-byte sectors
  Put16(out, 6);  // 64-byte mini sectors
  out.append(6, '\0');
  Put32(out, 0);  // directory sectors (always 0 in version 3)
  Put32(out, static_cast<std::uint32_t>(fatSectors));
  Put32(out, static_cast<std::uint32_t>(dirSector));
  Put32(out, 0);
  Put32(out, 4096);
  Put32(out, kEnd);  // no mini FAT
  Put32(out, 0);
  Put32(out, difatSectors ? static_cast<std::uint32_t>(firstDifat) : kEnd);
  Put32(out, static_cast<std::uint32_t>(difatSectors));
  for (std::size_t i = 0; i < 109; ++i) Put32(out, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFree);

  out += stream;

  // Directory: the root and the workbook stream.
  auto entry = [&](std::u16string_view name, unsigned type, std::uint32_t child, std::uint32_t start,
                   std::uint32_t size) {
    std::string e;
    for (char16_t c : name) Put16(e, c);
    e.resize(64, '\0');
    Put16(e, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    Put8(e, type);
    Put8(e, 1);  // black
    Put32(e, kFree);
    Put32(e, kFree);
    Put32(e, child);
    e.append(16, '\0');
    Put32(e, 0);
    e.append(16, '\0');
    Put32(e, start);
    Put32(e, size);
    Put32(e, 0);
    return e;
  };
  out += entry(u"Root Entry", 5, 1, kEnd, 0);
  out += entry(u"Workbook", 2, kFree, 0, static_cast<std::uint32_t>(streamSize));
  out += entry(u"", 0, kFree, kFree, 0);
  out += entry(u"", 0, kFree, kFree, 0);

  for (std::uint32_t v : fat) Put32(out, v);
  for (std::size_t d = 0; d < difatSectors; ++d) {
    for (std::size_t k = 0; k < 127; ++k) {
      const std::size_t fatIndex = 109 + d * 127 + k;
      Put32(out, fatIndex < fatSectors ? static_cast<std::uint32_t>(firstFat + fatIndex) : kFree);
    }
    Put32(out, d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEnd);
  }
  return out;
}

}  // namespace

std::string BuildXlsWorkbook(const XlsSheet& sheet) {
  const std::size_t rowCount = std::min(sheet.rows.size(), kXlsMaxRows);
  std::size_t columnCount = 0;
  for (std::size_t r = 0; r < rowCount; ++r) columnCount = std::max(columnCount, sheet.rows[r].size());
  columnCount = std::min(columnCount, kXlsMaxColumns);

  constexpr unsigned kCaptionXf = 16, kDataXf = 17;
  SharedStrings sst;
  std::string cells;
  for (std::size_t r = 0; r < rowCount; ++r) {
    const auto& row = sheet.rows[r];
    for (std::size_t c = 0; c < std::min(row.size(), columnCount); ++c) {
      std::string d;
      Put16(d, static_cast<unsigned>(r));
      Put16(d, static_cast<unsigned>(c));
      Put16(d, r == 0 ? kCaptionXf : kDataXf);
      Put32(d, sst.add(Utf16OfGbk(row[c])));
      Record(cells, 0x00FD, d);  // LABELSST
    }
  }

  // Workbook globals.
  std::string s;
  Record(s, 0x0809, Bof(0x0005));
  {
    std::string d;
    Put16(d, 1200);  // strings are UTF-16
    Record(s, 0x0042, d);
  }
  {
    std::string d;  // WINDOW1
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, 0x3A5C);
    Put16(d, 0x2328);
    Put16(d, 0x0038);
    Put16(d, 0);  // active sheet
    Put16(d, 0);
    Put16(d, 1);
    Put16(d, 0x0258);
    Record(s, 0x003D, d);
  }
  for (int i = 0; i < 4; ++i) Record(s, 0x0031, Font());
  {
    std::string d;  // FORMAT 49 "@"
    Put16(d, kTextFormat);
    Put16(d, 1);
    Put8(d, 1);
    Put16(d, u'@');
    Record(s, 0x041E, d);
  }
  Record(s, 0x00E0, Xf(true, 0, 0x00));
  for (int i = 1; i < 15; ++i) Record(s, 0x00E0, Xf(true, 0, 0xF4));
  Record(s, 0x00E0, Xf(false, 0, 0x00));
  // The captions carry the text format; the data cells the text format and
  // an explicit alignment, shrink-to-fit off.
  Record(s, 0x00E0, Xf(false, kTextFormat, 0x04));
  Record(s, 0x00E0, Xf(false, kTextFormat, 0x14));
  {
    std::string d;  // STYLE "Normal"
    Put16(d, 0x8000);
    Put8(d, 0);
    Put8(d, 0xFF);
    Record(s, 0x0293, d);
  }
  const std::size_t boundSheetAt = s.size();
  {
    std::string d;
    Put32(d, 0);  // sheet position, set below
    Put16(d, 0);  // visible worksheet
    d += ShortUnicode(Utf16OfGbk(sheet.name));
    Record(s, 0x0085, d);
  }
  sst.write(s);
  Record(s, 0x000A, {});

  // The sheet.
  Set32(s, boundSheetAt + 4, static_cast<std::uint32_t>(s.size()));
  Record(s, 0x0809, Bof(0x0010));
  {
    std::string d;  // DIMENSIONS
    Put32(d, 0);
    Put32(d, static_cast<std::uint32_t>(rowCount));
    Put16(d, 0);
    Put16(d, static_cast<unsigned>(columnCount));
    Put16(d, 0);
    Record(s, 0x0200, d);
  }
  {
    std::string d;  // WINDOW2: selected, active sheet with grid lines
    Put16(d, 0x06B6);
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, 64);
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, 0);
    Put32(d, 0);
    Record(s, 0x023E, d);
  }
  s += cells;
  Record(s, 0x000A, {});
  return CompoundFile(std::move(s));
}

}  // namespace jhc
