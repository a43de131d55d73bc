// The buffer line: double-precision steps along the longer axis, the other axis rounded half up.
// The free line of the library and the layout's clipped lines plot the same pixels.
#pragma once

#include <cstdlib>

namespace videochip {

template <typename Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot plot) {
  int xdir = x0 > x1 ? -1 : 1;
  int ydir = y0 > y1 ? -1 : 1;
  long dx = std::labs(static_cast<long>(x1) - x0);
  long dy = std::labs(static_cast<long>(y1) - y0);
  double fx = x0;
  double fy = y0;
  if (dy <= dx) {
    double step = dx ? ydir * static_cast<double>(dy) / static_cast<double>(dx) : 0.0;
    long run = dx == 65535 ? 65534 : dx;
    for (long i = 0; i <= run; ++i) {
      plot(static_cast<int>(fx), static_cast<int>(fy + 0.5));
      fx += xdir;
      fy += step;
    }
  } else {
    double step = xdir * static_cast<double>(dx) / static_cast<double>(dy);
    long run = dy == 65535 ? 65534 : dy;
    for (long i = 0; i <= run; ++i) {
      plot(static_cast<int>(fx + 0.5), static_cast<int>(fy));
      fx += step;
      fy += ydir;
    }
  }
}

}  // namespace videochip
