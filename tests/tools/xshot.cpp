// xshot: reads a window's pixels from the X server.
//
//   xshot [-w WINDOW] [-o FILE.png] [X,Y ...]
//
// WINDOW is an X window id, decimal or 0x-hex (default: the root window).
// With -o the whole window is written as an RGBA PNG. Each X,Y (window
// pixels) prints one line "X,Y RRGGBB" in hex. Exit status 0 on success,
// 1 when the display, the window or the file cannot be used, 2 on bad usage.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "backends/libpng/image_loader_libpng.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: xshot [-w WINDOW] [-o FILE.png] [X,Y ...]\n");
    return 2;
}

// Brings one channel, selected by mask, to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255ul / max);
}

bool XErrorSeen = false;
int OnXError(Display*, XErrorEvent*) {
    XErrorSeen = true;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Window window = 0;
    const char* out = nullptr;
    std::vector<std::pair<int, int>> points;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc) {
            window = std::strtoul(argv[++i], nullptr, 0);
        } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            int x = 0, y = 0;
            char tail = 0;
            if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &tail) != 2) return Usage();
            points.emplace_back(x, y);
        }
    }
    if (out == nullptr && points.empty()) return Usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xshot: cannot open X display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    if (window == 0) window = DefaultRootWindow(display);

    XSetErrorHandler(OnXError);
    XWindowAttributes attribs{};
    if (!XGetWindowAttributes(display, window, &attribs) || XErrorSeen) {
        std::fprintf(stderr, "xshot: no window 0x%lx\n", window);
        XCloseDisplay(display);
        return 1;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(attribs.width), unsigned(attribs.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || XErrorSeen) {
        std::fprintf(stderr, "xshot: cannot read window 0x%lx (is it mapped?)\n", window);
        if (image) XDestroyImage(image);
        XCloseDisplay(display);
        return 1;
    }

    auto at = [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return quor::Pixel(Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask));
    };

    int status = 0;
    for (const auto& [x, y] : points) {
        if (x < 0 || y < 0 || x >= attribs.width || y >= attribs.height) {
            std::fprintf(stderr, "xshot: %d,%d is outside the %dx%d window\n", x, y, attribs.width, attribs.height);
            status = 1;
            continue;
        }
        const quor::Pixel p = at(x, y);
        std::printf("%d,%d %02X%02X%02X\n", x, y, p.r, p.g, p.b);
    }

    if (out != nullptr) {
        quor::Sprite shot(attribs.width, attribs.height);
        for (int y = 0; y < attribs.height; ++y)
            for (int x = 0; x < attribs.width; ++x) shot.SetPixel(x, y, at(x, y));
        quor::ImageLoader_LibPNG png;
        if (png.SaveImageResource(&shot, out) != quor::OK) {
            std::fprintf(stderr, "xshot: cannot write %s\n", out);
            status = 1;
        }
    }

    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
