/* Reading our skin file; see skin_abi.h for its layout. */
#include "skin_internal.h"

static uint32_t ReadU16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

/* Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 as a signed
   int would overflow. Reading byby byte also works at any alignment. */
static uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint32_t Fnv1a(const uint8_t* p, int32_t length) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

/* Metrics far outside what a title bar can use are a damaged file, not a design. */
static int InRange(uint32_t v, uint32_t low, uint32_t high) { return v >= low && v <= high; }

/* Nothing is written to out until each test has passed, so a refused file leaves it as it was. */
int SkinFileRead(const uint8_t* bytes, int32_t length, struct SkinFile* out) {
  if (bytes == 0 || length < JHC_SKIN_FILE_HEADER_SIZE + 4) return 0;
  if (bytes[0] != 'J' || bytes[1] != 'H' || bytes[2] != 'S' || bytes[3] != 'K') return 0;
  if (ReadU16(bytes + 4) != JHC_SKIN_FILE_VERSION) return 0;
  uint32_t count = ReadU16(bytes + 6);
  if (count < JHC_SKIN_COLOUR_COUNT || count > JHC_SKIN_FILE_MAX_COLOURS) return 0;
  int32_t body = JHC_SKIN_FILE_HEADER_SIZE + 4 * (int32_t)count;
  /* With 25 colours the body is 20 + 100 = 120 bytes and the file must be 124. This has to precede
     the checksum, which reads all of those bytes. */
  if (length != body + 4) return 0;
  if (Fnv1a(bytes, body) != ReadU32(bytes + body)) return 0;

  struct SkinMetrics m;
  m.captionHeight = (int32_t)ReadU16(bytes + 8);
  m.borderWidth = (int32_t)ReadU16(bytes + 10);
  m.buttonWidth = (int32_t)ReadU16(bytes + 12);
  m.buttonHeight = (int32_t)ReadU16(bytes + 14);
  m.menuHeight = (int32_t)ReadU16(bytes + 16);
  if (!InRange(m.captionHeight, 12, 64) || !InRange(m.borderWidth, 1, 16) || !InRange(m.buttonWidth, 12, 96) ||
      !InRange(m.buttonHeight, 10, 64) || !InRange(m.menuHeight, 12, 48) || ReadU16(bytes + 18) != 0) {
    return 0;
  }
  out->metrics = m;
  /* Colours beyond the known roles count towards the length and checksum but are not copied. */
  for (int i = 0; i < JHC_SKIN_COLOUR_COUNT; ++i)
    out->colours[i] = ReadU32(bytes + JHC_SKIN_FILE_HEADER_SIZE + 4 * i) & 0xFFFFFFu;
  return 1;
}
