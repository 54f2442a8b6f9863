// Draws into a sprite without a window and prints one of its pixels.
#include <cstdio>

#include <quor/lumenforge.h>

class Consumer : public quor::Lumenforge {};

int main() {
    Consumer engine;
    if (engine.Construct(64, 48, 1, 1) != quor::OK) return 1;
    quor::Sprite canvas(64, 48);
    engine.SetDrawTarget(&canvas);
    engine.FillRect(0, 0, 8, 8, quor::RED);
    const quor::Pixel p = canvas.GetPixel(3, 3);
    std::printf("%d %d %d %d\n", p.r, p.g, p.b, p.a);
    return p == quor::RED ? 0 : 1;
}
