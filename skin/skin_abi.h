/*
 * The meeting point of our skin library (a PE32+ DLL built with mingw-w64) and
 * the program that maps it: the host module the library imports from, the
 * structures passed across, and the skin file's layout. Plain C, included by
 * both sides.
 *
 * The library exports, with the Windows x64 calling convention:
 *   int SkinH_AttachRes(const uint8_t* skin, int32_t length, const char* password,
 *                       int32_t hue, int32_t saturation, int32_t brightness)
 *       Reads the skin file (password: none, pass null), keeps its base palette
 *       and gives the program the palette tinted by the three values.
 *   int SkinH_SetTitleMenuBar(void* window, int32_t enable, int32_t menuTop,
 *                             int32_t menuLeft, int32_t menuRight)
 *       Gives the window a skinned title bar of the library's own, with the
 *       window's menu bar inside it: menuTop pixels below the top of the title
 *       bar, from menuLeft to menuRight pixels short of its right end.
 *   int SkinH_AdjustHSV(int32_t hue, int32_t saturation, int32_t brightness)
 *       Tints the base palette again: hue in degrees (-180..180), saturation
 *       and brightness in percent (-100..100); values outside are clamped.
 *   int SkinH_DetachEx(void* window)
 *       Leaves that window alone: it paints itself.
 * Each answers 1 when done, 0 when refused (no skin attached, bad skin file).
 */
#ifndef JHC_SKIN_ABI_H
#define JHC_SKIN_ABI_H

#include <stdint.h>

#if defined(_WIN32)
#define JHC_SKIN_CALL
#else
#define JHC_SKIN_CALL __attribute__((ms_abi))
#endif

#define JHC_SKIN_HOST_MODULE "jhcskinhost.dll"

/* Palette roles, in the order of the skin file's colours. Colours crossing the
 * boundary are 0xAARRGGBB; palette colours are opaque. */
enum JhcSkinColour {
  JHC_SKIN_WINDOW,
  JHC_SKIN_WINDOW_TEXT,
  JHC_SKIN_BASE,
  JHC_SKIN_ALTERNATE_BASE,
  JHC_SKIN_TEXT,
  JHC_SKIN_BUTTON,
  JHC_SKIN_BUTTON_TEXT,
  JHC_SKIN_HIGHLIGHT,
  JHC_SKIN_HIGHLIGHTED_TEXT,
  JHC_SKIN_LIGHT,
  JHC_SKIN_MIDLIGHT,
  JHC_SKIN_MID,
  JHC_SKIN_DARK,
  JHC_SKIN_SHADOW,
  JHC_SKIN_TOOLTIP_BASE,
  JHC_SKIN_TOOLTIP_TEXT,
  JHC_SKIN_LINK,
  JHC_SKIN_PLACEHOLDER_TEXT,
  JHC_SKIN_TITLE_TOP,
  JHC_SKIN_TITLE_BOTTOM,
  JHC_SKIN_TITLE_TEXT,
  JHC_SKIN_FRAME_BORDER,
  JHC_SKIN_FRAME_BUTTON_HOVER,
  JHC_SKIN_CLOSE_HOVER,
  JHC_SKIN_GLYPH,
  JHC_SKIN_COLOUR_COUNT
};

/* Skin file: little-endian, exactly this long:
 *   0  "JHSK"
 *   4  u16 version (1)
 *   6  u16 colour count N (at least JHC_SKIN_COLOUR_COUNT; extra colours are ignored)
 *   8  u16 caption height, u16 border width, u16 button width, u16 button height,
 *      u16 menu bar height, u16 zero
 *  20  N x u32 colour 0x00RRGGBB
 *  20+4N u32 FNV-1a (32-bit) of every byte before it */
#define JHC_SKIN_FILE_MAGIC "JHSK"
#define JHC_SKIN_FILE_VERSION 1
#define JHC_SKIN_FILE_HEADER_SIZE 20
#define JHC_SKIN_FILE_MAX_COLOURS 64

/* How a skinned window is framed; given to the host by HostSetFrame. */
struct JhcSkinFrame {
  int32_t enabled; /* 0: the window keeps the system frame */
  int32_t titleHeight;
  int32_t captionHeight;
  int32_t borderWidth; /* the resize handles along the edges */
  int32_t buttonWidth;
  int32_t buttonHeight;
  int32_t menuTop;
  int32_t menuLeft;
  int32_t menuRight;
  int32_t menuHeight;
};

/* What the library's painter is asked to draw. */
enum JhcSkinPart {
  JHC_SKIN_PART_TITLE_BAR,
  JHC_SKIN_PART_MINIMIZE,
  JHC_SKIN_PART_MAXIMIZE,
  JHC_SKIN_PART_CLOSE,
  JHC_SKIN_PART_BORDER
};

/* Painter state bits. */
#define JHC_SKIN_STATE_HOVER 1
#define JHC_SKIN_STATE_PRESSED 2
#define JHC_SKIN_STATE_MAXIMIZED 4
#define JHC_SKIN_STATE_INACTIVE 8

typedef void(JHC_SKIN_CALL* JhcSkinPainter)(void* window, void* canvas, int32_t part, int32_t width, int32_t height,
                                            int32_t state);

/* The host module's functions, with their ordinals in the host module. */
#define JHC_HOST_SET_PALETTE 1
#define JHC_HOST_SET_FRAME 2
#define JHC_HOST_DETACH 3
#define JHC_HOST_SET_PAINTER 4
#define JHC_HOST_REPAINT 5
#define JHC_HOST_FILL_RECT 6
#define JHC_HOST_FILL_GRADIENT 7
#define JHC_HOST_DRAW_LINE 8
#define JHC_HOST_DRAW_CAPTION 9

#ifdef __cplusplus
extern "C" {
#endif
typedef void(JHC_SKIN_CALL* JhcHostSetPalette)(const uint32_t* colours, int32_t count);
typedef void(JHC_SKIN_CALL* JhcHostSetFrame)(void* window, const struct JhcSkinFrame* frame);
typedef void(JHC_SKIN_CALL* JhcHostDetach)(void* window);
typedef void(JHC_SKIN_CALL* JhcHostSetPainter)(JhcSkinPainter painter);
typedef void(JHC_SKIN_CALL* JhcHostRepaint)(void);
typedef void(JHC_SKIN_CALL* JhcHostFillRect)(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
typedef void(JHC_SKIN_CALL* JhcHostFillGradient)(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t top,
                                                 uint32_t bottom);
typedef void(JHC_SKIN_CALL* JhcHostDrawLine)(void* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                             uint32_t colour, int32_t width);
/* The window's title, drawn by the host (it knows the text) in the box given. */
typedef void(JHC_SKIN_CALL* JhcHostDrawCaption)(void* canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                                                uint32_t colour);
#ifdef __cplusplus
}
#endif

#endif
