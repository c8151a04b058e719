/* The tint: each colour goes to hue/saturation/value, moves, and comes back.
 *   hue:        rotated by the given degrees, around the circle;
 *   saturation: scaled by (100 + s) / 100, at most 1, so greys stay grey;
 *   value:      b >= 0 moves it toward 1 by b percent of the way,
 *               b < 0 scales it by (100 + b) / 100.
 * Channels round to the nearest integer. Plain double arithmetic, no library. */
#include "skin_internal.h"

static double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

static uint32_t Channel(double v) {
  int32_t c = (int32_t)(Clamp01(v) * 255.0 + 0.5);
  return (uint32_t)c;
}

uint32_t SkinTint(uint32_t rgb, int32_t hue, int32_t saturation, int32_t brightness) {
  double r = (double)((rgb >> 16) & 0xFF) / 255.0;
  double g = (double)((rgb >> 8) & 0xFF) / 255.0;
  double b = (double)(rgb & 0xFF) / 255.0;
  double max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  double min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  double delta = max - min;

  double h = 0.0;
  if (delta > 0.0) {
    if (max == r) {
      h = 60.0 * ((g - b) / delta);
    } else if (max == g) {
      h = 60.0 * ((b - r) / delta) + 120.0;
    } else {
      h = 60.0 * ((r - g) / delta) + 240.0;
    }
  }
  double s = max > 0.0 ? delta / max : 0.0;
  double v = max;

  h += (double)hue;
  while (h < 0.0) h += 360.0;
  while (h >= 360.0) h -= 360.0;
  s = Clamp01(s * (100.0 + (double)saturation) / 100.0);
  if (brightness >= 0) {
    v = v + (1.0 - v) * (double)brightness / 100.0;
  } else {
    v = v * (100.0 + (double)brightness) / 100.0;
  }
  v = Clamp01(v);

  double c = v * s;
  double sector = h / 60.0;
  int32_t whole = (int32_t)sector;
  double f = sector - (double)whole;
  double x = c * ((whole % 2 == 0) ? f : 1.0 - f);
  double m = v - c;
  double rr = 0.0, gg = 0.0, bb = 0.0;
  switch (whole) {
    case 0:
      rr = c;
      gg = x;
      break;
    case 1:
      rr = x;
      gg = c;
      break;
    case 2:
      gg = c;
      bb = x;
      break;
    case 3:
      gg = x;
      bb = c;
      break;
    case 4:
      rr = x;
      bb = c;
      break;
    default:
      rr = c;
      bb = x;
      break;
  }
  return (Channel(rr + m) << 16) | (Channel(gg + m) << 8) | Channel(bb + m);
}
