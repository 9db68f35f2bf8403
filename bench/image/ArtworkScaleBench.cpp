// What a larger screen costs the login window when it is made: for each layout factor the
// library meets (the text heights Tahoma has under Wine at 120, 144 and 192 dpi, over 13,
// and one in between), the stored pictures it draws from are decoded and redrawn to the
// window's sizes, as the library does once per dialog. Prints the time per dialog and the bytes the stored
// pictures add.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "image/Resample.h"

namespace {

constexpr int kRuns = 50;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int MulDiv(int v, int num, int den) { return (2 * v * num + den) / (2 * den); }

std::vector<uint8_t> Stored(const char* picture, int percent) {
  return ReadFile(std::string(QZ_ASSETS_DIR) + "/scaled/" + picture + "_" + std::to_string(percent) + ".png");
}

struct Use {
  const char* file;
  int width, height;  // 100 % size
  int times;          // how many controls draw it
};
const Use kUses[] = {{"background", 320, 180, 1},  {"close_normal", 11, 11, 1}, {"close_over", 11, 11, 1},
                     {"pill_normal", 82, 28, 2},  {"pill_over", 82, 28, 2}};

}  // namespace

int main() {
  const struct {
    int num, den, percent;
    const char* screen;
  } factors[] = {
      {16, 13, 125, "120 dpi"}, {20, 13, 175, "144 dpi"}, {23, 13, 200, "a 1.77 layout"}, {26, 13, 200, "192 dpi"}};
  size_t stored = 0;
  for (int percent : {125, 150, 175, 200})
    for (const Use& u : kUses) stored += Stored(u.file, percent).size();
  std::printf("stored pictures for 125-200 %%: %zu bytes\n", stored);

  for (const auto& f : factors) {
    std::vector<std::vector<uint8_t>> files;
    for (const Use& u : kUses) files.push_back(Stored(u.file, f.percent));
    double best = 1e9;
    size_t sink = 0;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < files.size(); ++i) {
        pngimage::TPNGObject png;
        png.LoadFromBytes(files[i]);
        const std::vector<uint8_t> rgba = png.ToRGBA8();
        for (int t = 0; t < kUses[i].times; ++t)
          sink += pngimage::ResampleRGBA8(rgba, png.Width(), png.Height(), MulDiv(kUses[i].width, f.num, f.den),
                                          MulDiv(kUses[i].height, f.num, f.den))
                      .size();
      }
      const auto took = std::chrono::steady_clock::now() - start;
      best = std::min(best, std::chrono::duration<double, std::milli>(took).count());
    }
    std::printf("%s (layout x%d/13, from %d %%): %.2f ms per dialog (best of %d; %zu bytes drawn)\n", f.screen, f.num,
                f.percent, best, kRuns, sink / kRuns);
  }
  return 0;
}
