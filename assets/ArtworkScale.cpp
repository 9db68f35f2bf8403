#include "assets/ArtworkScale.h"

#include <cstdint>

namespace assets {

int ChooseArtworkScale(int num, int den) {
  int chosen = 0;
  for (int percent : kArtworkScales) {
    chosen = percent;
    // percent / 100 >= num / den, in integers.
    if (static_cast<int64_t>(percent) * den >= static_cast<int64_t>(num) * 100) break;
  }
  return chosen;
}

}  // namespace assets
