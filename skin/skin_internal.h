/* Inside the skin library: its state and the pieces that share it. */
#ifndef JHC_SKIN_INTERNAL_H
#define JHC_SKIN_INTERNAL_H

#include "skin_abi.h"

#define SKIN_EXPORT __declspec(dllexport)
#define SKIN_IMPORT __declspec(dllimport)

/* The host module, imported by name. */
SKIN_IMPORT void HostSetPalette(const uint32_t* colours, int32_t count);
SKIN_IMPORT void HostSetFrame(void* window, const struct JhcSkinFrame* frame);
SKIN_IMPORT void HostDetach(void* window);
SKIN_IMPORT void HostSetPainter(JhcSkinPainter painter);
SKIN_IMPORT void HostRepaint(void);
SKIN_IMPORT void HostFillRect(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
SKIN_IMPORT void HostFillGradient(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t top,
                                  uint32_t bottom);
SKIN_IMPORT void HostDrawLine(void* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                              int32_t width);
SKIN_IMPORT void HostDrawCaption(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);

struct SkinMetrics {
  int32_t captionHeight;
  int32_t borderWidth;
  int32_t buttonWidth;
  int32_t buttonHeight;
  int32_t menuHeight;
};

struct SkinFile {
  struct SkinMetrics metrics;
  uint32_t colours[JHC_SKIN_COLOUR_COUNT]; /* 0x00RRGGBB */
};

/* 1 when the bytes are a whole, intact skin file; fills out. */
int SkinFileRead(const uint8_t* bytes, int32_t length, struct SkinFile* out);

/* One colour (0x00RRGGBB) moved by hue degrees and saturation and brightness percent. */
uint32_t SkinTint(uint32_t rgb, int32_t hue, int32_t saturation, int32_t brightness);

/* The tinted palette, opaque 0xAARRGGBB, and the metrics of the attached skin,
 * as the painter uses them. */
extern uint32_t g_skinPalette[JHC_SKIN_COLOUR_COUNT];
extern struct SkinMetrics g_skinMetrics;

void JHC_SKIN_CALL SkinPaint(void* window, void* canvas, int32_t part, int32_t width, int32_t height, int32_t state);

#endif
