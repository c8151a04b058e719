/* The library's looks: the title bar, its buttons and the window border, drawn
 * through the host's canvas calls in the tinted palette. */
#include "skin_internal.h"

/* The alpha goes in the top byte over white, so WHITE_ALPHA(70) is 0x46FFFFFF. */
#define WHITE_ALPHA(a) (((uint32_t)(a) << 24) | 0xFFFFFFu)

static uint32_t Colour(int role) { return g_skinPalette[role]; }

static void Glyph(void* canvas, int32_t part, int32_t w, int32_t h, int32_t state, uint32_t colour) {
  /* The glyph reaches a quarter of the shorter side from the centre. A 46 by 30 button gives
     centre (23, 15) and r 7, so the close cross runs from (16, 8) to (30, 22). */
  int32_t cx = w / 2, cy = h / 2, r = (h < w ? h : w) / 4;
  if (r < 3) r = 3;
  if (part == JHC_SKIN_PART_MINIMIZE) {
    HostDrawLine(canvas, cx - r, cy + r - 1, cx + r, cy + r - 1, colour, 2);
  } else if (part == JHC_SKIN_PART_MAXIMIZE) {
    /* For a maximized window the front frame shrinks by 2 at the top and right, which leaves room
       for the second frame inside the same box. */
    int32_t d = (state & JHC_SKIN_STATE_MAXIMIZED) ? 2 : 0;
    int32_t x0 = cx - r, y0 = cy - r + d, x1 = cx + r - d, y1 = cy + r;
    HostDrawLine(canvas, x0, y0, x1, y0, colour, 2);
    HostDrawLine(canvas, x0, y1, x1, y1, colour, 1);
    HostDrawLine(canvas, x0, y0, x0, y1, colour, 1);
    HostDrawLine(canvas, x1, y0, x1, y1, colour, 1);
    if (d) {
      /* The restore glyph: a second frame behind the first. */
      HostDrawLine(canvas, x0 + d, y0 - d, x1 + d, y0 - d, colour, 1);
      HostDrawLine(canvas, x1 + d, y0 - d, x1 + d, y1 - d, colour, 1);
    }
  } else {
    HostDrawLine(canvas, cx - r, cy - r, cx + r, cy + r, colour, 2);
    HostDrawLine(canvas, cx - r, cy + r, cx + r, cy - r, colour, 2);
  }
}

void JHC_SKIN_CALL SkinPaint(void* window, void* canvas, int32_t part, int32_t width, int32_t height, int32_t state) {
  (void)window;
  /* Past this test the height - 1 and width - 1 coordinates below cannot be negative. */
  if (canvas == 0 || width <= 0 || height <= 0) return;
  switch (part) {
    case JHC_SKIN_PART_TITLE_BAR: {
      uint32_t top = Colour(JHC_SKIN_TITLE_TOP), bottom = Colour(JHC_SKIN_TITLE_BOTTOM);
      HostFillGradient(canvas, 0, 0, width, height, top, bottom);
      /* A sheen over the upper half, as on a glass bar. */
      HostFillGradient(canvas, 0, 0, width, height / 2, WHITE_ALPHA(70), WHITE_ALPHA(10));
      /* Drawn after both gradients, which would otherwise cover it, on the last row of the bar. */
      HostDrawLine(canvas, 0, height - 1, width, height - 1, Colour(JHC_SKIN_FRAME_BORDER), 1);
      uint32_t text = Colour(JHC_SKIN_TITLE_TEXT);
      /* An inactive window keeps the title colour but at alpha 0xA0, so the bar shows through the
         text. */
      if (state & JHC_SKIN_STATE_INACTIVE) text = (text & 0xFFFFFFu) | 0xA0000000u;
      /* The caption sits in the caption row, left of the three frame buttons. */
      int32_t captionHeight = g_skinMetrics.captionHeight < height ? g_skinMetrics.captionHeight : height;
      /* This leaves 8 pixels on the left and 4 before the buttons: a width of 400 with 40 pixel
         buttons leaves 268. On a narrow window the result can be zero or negative, and the caption
         is then left out. */
      int32_t captionWidth = width - 8 - 3 * g_skinMetrics.buttonWidth - 4;
      if (captionWidth > 0) HostDrawCaption(canvas, 8, 0, captionWidth, captionHeight, text);
      break;
    }
    case JHC_SKIN_PART_MINIMIZE:
    case JHC_SKIN_PART_MAXIMIZE:
    case JHC_SKIN_PART_CLOSE: {
      if (state & (JHC_SKIN_STATE_HOVER | JHC_SKIN_STATE_PRESSED)) {
        uint32_t fill = Colour(part == JHC_SKIN_PART_CLOSE ? JHC_SKIN_CLOSE_HOVER : JHC_SKIN_FRAME_BUTTON_HOVER);
        /* Pressed uses the hover colour at alpha 0xC0, and takes precedence when both bits are
           set. */
        if (state & JHC_SKIN_STATE_PRESSED) fill = (fill & 0xFFFFFFu) | 0xC0000000u;
        HostFillRect(canvas, 0, 0, width, height, fill);
      }
      /* The glyph comes after the fill so that it stays on top; without hover or press it is drawn
         alone. */
      Glyph(canvas, part, width, height, state, Colour(JHC_SKIN_GLYPH));
      break;
    }
    case JHC_SKIN_PART_BORDER: {
      uint32_t c = Colour(JHC_SKIN_FRAME_BORDER);
      /* The lines run along the outermost pixels within the canvas, hence the - 1 on the far
         sides. */
      HostDrawLine(canvas, 0, 0, width - 1, 0, c, 1);
      HostDrawLine(canvas, 0, height - 1, width - 1, height - 1, c, 1);
      HostDrawLine(canvas, 0, 0, 0, height - 1, c, 1);
      HostDrawLine(canvas, width - 1, 0, width - 1, height - 1, c, 1);
      break;
    }
    default:
      break;
  }
}
