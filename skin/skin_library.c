/* The four exports and the library's state. Everything runs on the program's
 * window thread, one call at a time. */
#include "skin_internal.h"

#define SKIN_MAX_DETACHED 16

/* The other exports answer 0 while this is 0; a successful attach sets it. */
static int g_attached;
static struct SkinFile g_skin;
static int32_t g_hue, g_saturation, g_brightness;
/* Only the first g_detachedCount entries are valid. Entries are added and not removed, so the
   table takes 16 different windows at most. */
static void* g_detached[SKIN_MAX_DETACHED];
static int g_detachedCount;
uint32_t g_skinPalette[JHC_SKIN_COLOUR_COUNT];
struct SkinMetrics g_skinMetrics;

static int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

/* The tint starts from the base colours in g_skin, not from the last result, so repeated
   adjustments replace each other instead of adding up. */
static void ApplyTint(void) {
  for (int i = 0; i < JHC_SKIN_COLOUR_COUNT; ++i) {
    g_skinPalette[i] = 0xFF000000u | SkinTint(g_skin.colours[i], g_hue, g_saturation, g_brightness);
  }
  HostSetPalette(g_skinPalette, JHC_SKIN_COLOUR_COUNT);
}

SKIN_EXPORT int SkinH_AttachRes(const uint8_t* skin, int32_t length, const char* password, int32_t hue,
                                int32_t saturation, int32_t brightness) {
  /* The file is read into a local first, so a failed attach leaves an earlier skin in force. */
  struct SkinFile file;
  /* Our skin files carry no password; one given is a caller's mistake. */
  if (password != 0 || !SkinFileRead(skin, length, &file)) return 0;
  g_skin = file;
  g_skinMetrics = file.metrics;
  g_attached = 1;
  g_hue = Clamp(hue, -180, 180);
  g_saturation = Clamp(saturation, -100, 100);
  g_brightness = Clamp(brightness, -100, 100);
  HostSetPainter(SkinPaint);
  ApplyTint();
  return 1;
}

SKIN_EXPORT int SkinH_SetTitleMenuBar(void* window, int32_t enable, int32_t menuTop, int32_t menuLeft,
                                      int32_t menuRight) {
  if (!g_attached || window == 0) return 0;
  const struct SkinMetrics* m = &g_skin.metrics;
  struct JhcSkinFrame frame;
  frame.enabled = enable != 0;
  frame.captionHeight = m->captionHeight;
  frame.borderWidth = m->borderWidth;
  frame.buttonWidth = m->buttonWidth;
  frame.buttonHeight = m->buttonHeight;
  /* With menuTop held to 256 and the menu height to 48 by the file reader, the sum for titleHeight
     cannot overflow. */
  frame.menuTop = Clamp(menuTop, 0, 256);
  frame.menuLeft = Clamp(menuLeft, 0, 4096);
  frame.menuRight = Clamp(menuRight, 0, 4096);
  frame.menuHeight = m->menuHeight;
  frame.titleHeight = frame.menuTop + frame.menuHeight;
  /* The bar must hold the caption row as well. With a caption of 28 and a menu of 24, menuTop 30
     gives 54, while menuTop 0 gives 24 and is raised to 28. */
  if (frame.titleHeight < frame.captionHeight) frame.titleHeight = frame.captionHeight;
  HostSetFrame(window, &frame);
  return 1;
}

SKIN_EXPORT int SkinH_AdjustHSV(int32_t hue, int32_t saturation, int32_t brightness) {
  if (!g_attached) return 0;
  g_hue = Clamp(hue, -180, 180);
  g_saturation = Clamp(saturation, -100, 100);
  g_brightness = Clamp(brightness, -100, 100);
  ApplyTint();
  HostRepaint();
  return 1;
}

SKIN_EXPORT int SkinH_DetachEx(void* window) {
  if (!g_attached || window == 0) return 0;
  /* A window already listed answers 1 without a second HostDetach, and does so even when the table
     is full, because this search comes before the limit test. */
  for (int i = 0; i < g_detachedCount; ++i) {
    if (g_detached[i] == window) return 1;
  }
  if (g_detachedCount == SKIN_MAX_DETACHED) return 0;
  g_detached[g_detachedCount++] = window;
  HostDetach(window);
  return 1;
}

/* The library keeps nothing outside its own image, so attach and detach have
 * nothing to set up or release. */
int JHC_SKIN_CALL SkinEntry(void* instance, uint32_t reason, void* reserved) {
  (void)instance;
  (void)reserved;
  /* Reason 0 is the process detach notice; from then on the exports refuse until a new attach. */
  if (reason == 0) g_attached = 0;
  return 1;
}
