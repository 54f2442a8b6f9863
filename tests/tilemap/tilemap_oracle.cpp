// Draws a map with our loader the way the editor's rasterizer lays out its
// picture, and compares the two pixel for pixel.
//
//   tilemap_oracle <map> <reference.png> [advance-ms] [--tolerance n] [--save ours.png]
//
// The reference is the map's size widened by the layer offsets on each side
// (so that every shifted layer fits), with the map's top-left moved in by the
// left and top widening. Exit 0 when every pixel is equal; otherwise prints
// how many differ, the first few, and exits 1. With a tolerance, channels
// that differ by at most n count as equal (and the largest difference is told).

#include <quor/lumenforge.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

class Canvas : public quor::Lumenforge {
public:
    bool OnUserCreate() override { return true; }
};

int Round(float v) { return int(std::lround(v)); }

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tilemap_oracle <map> <reference.png> [advance-ms] [--save ours.png]\n";
        return 2;
    }
    std::string save;
    double advance = 0;
    int tolerance = 0;
    for (int i = 3; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--save" && i + 1 < argc)
            save = argv[++i];
        else if (a == "--tolerance" && i + 1 < argc)
            tolerance = std::atoi(argv[++i]);
        else
            advance = std::atof(argv[i]);
    }
    Canvas engine; // installs the image loader
    quor::TileMap map;
    if (map.LoadFromFile(argv[1]) != quor::OK) {
        std::cerr << quor::GetLastFileError() << "\n";
        return 1;
    }
    // Frames as the editor steps them: whole milliseconds.
    if (advance > 0) map.Update(float(advance / 1000.0));
    quor::Sprite reference;
    if (reference.LoadFromFile(argv[2]) != quor::OK) {
        std::cerr << quor::GetLastFileError() << "\n";
        return 1;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const quor::MapLayer& l : map.GetLayers()) {
        left = std::max(left, -Round(l.vOffset.x));
        top = std::max(top, -Round(l.vOffset.y));
        right = std::max(right, Round(l.vOffset.x));
        bottom = std::max(bottom, Round(l.vOffset.y));
    }
    const quor::v_2d<int> size = map.GetPixelSize() + quor::v_2d<int>{left + right, top + bottom};
    if (size != reference.Size()) {
        std::cerr << argv[1] << ": our picture would be " << size.x << " x " << size.y << ", the reference is "
                  << reference.width << " x " << reference.height << "\n";
        return 1;
    }
    quor::Sprite ours(size.x, size.y);
    for (quor::Pixel& p : ours.pixels) p = quor::BLANK;
    engine.SetDrawTarget(&ours);
    engine.DrawTileMap(map, {left, top});
    if (!save.empty() && ours.SaveToFile(save) != quor::OK) std::cerr << quor::GetLastFileError() << "\n";

    int64_t differ = 0;
    int largest = 0;
    for (int y = 0; y < size.y; y++)
        for (int x = 0; x < size.x; x++) {
            const quor::Pixel a = ours.GetPixel(x, y), b = reference.GetPixel(x, y);
            // Fully transparent pixels are equal whatever colour they carry.
            if (a == b || (a.a == 0 && b.a == 0)) continue;
            const int d =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            largest = std::max(largest, d);
            if (d <= tolerance) continue;
            if (differ++ < 5)
                std::cerr << argv[1] << ": (" << x << ", " << y << ") ours " << int(a.r) << "," << int(a.g) << ","
                          << int(a.b) << "," << int(a.a) << " reference " << int(b.r) << "," << int(b.g) << ","
                          << int(b.b) << "," << int(b.a) << "\n";
        }
    if (differ > 0) {
        std::cerr << argv[1] << ": " << differ << " of " << int64_t(size.x) * size.y << " pixels differ\n";
        return 1;
    }
    std::cout << argv[1] << ": " << size.x << " x " << size.y << " equal";
    if (largest > 0) std::cout << " within " << largest << " per channel";
    std::cout << "\n";
    return 0;
}
