// The buffer line: double-precision steps along the longer axis, the other axis rounded half up.
// The free line of the library and the layout's clipped lines plot the same pixels.
#pragma once

#include <cstdlib>

namespace videochip {

// One line as a walk of run + 1 pixels. The longer axis moves by whole pixels, so it is counted
// as an integer (the values a double would take); the shorter one takes the double steps.
struct LineSteps {
  LineSteps(int x0, int y0, int x1, int y1) {
    const int xdir = x0 > x1 ? -1 : 1;
    const int ydir = y0 > y1 ? -1 : 1;
    const long dx = std::labs(static_cast<long>(x1) - x0);
    const long dy = std::labs(static_cast<long>(y1) - y0);
    xMajor = dy <= dx;
    if (xMajor) {
      step = dx ? ydir * static_cast<double>(dy) / static_cast<double>(dx) : 0.0;
      run = dx == 65535 ? 65534 : dx;
      major = x0;
      majorDir = xdir;
      minor = y0;
    } else {
      step = xdir * static_cast<double>(dx) / static_cast<double>(dy);
      run = dy == 65535 ? 65534 : dy;
      major = y0;
      majorDir = ydir;
      minor = x0;
    }
  }
  int Major() const { return static_cast<int>(major); }
  int Minor() const { return static_cast<int>(minor + 0.5); }
  void Advance() {
    major += majorDir;
    minor += step;
  }

  bool xMajor = true;
  long major = 0;
  int majorDir = 1;
  double minor = 0;
  double step = 0;
  long run = 0;
};

template <typename Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot plot) {
  LineSteps w(x0, y0, x1, y1);
  if (w.xMajor) {
    for (long i = 0; i <= w.run; ++i, w.Advance()) plot(w.Major(), w.Minor());
  } else {
    for (long i = 0; i <= w.run; ++i, w.Advance()) plot(w.Minor(), w.Major());
  }
}

}  // namespace videochip
