// How much slower than real time the test machine runs: QZ_TEST_TIME_SCALE (a whole number,
// 1 to 20, default 1). A run under emulation (the win32 suite in the emulated 32-bit guest)
// sets it, and every wait for a condition, every watchdog and every upper bound on how long
// the code under test may take grows by it; what must not happen is still waited for, longer.
// Portable.
#pragma once

#include <cstdlib>

namespace qztest {

inline unsigned TestTimeScale() {
  static const unsigned scale = [] {
    const char* text = std::getenv("QZ_TEST_TIME_SCALE");
    const long value = text ? std::strtol(text, nullptr, 10) : 1;
    return static_cast<unsigned>(value < 1 ? 1 : value > 20 ? 20 : value);
  }();
  return scale;
}

template <class Duration>
Duration Scaled(Duration d) {
  return d * TestTimeScale();
}

}  // namespace qztest
