#pragma once

// A headless program that loads a sheet, rewrites it on disk in its second
// frame (a new file renamed over the old, as editors save), and watches what
// its sprite holds from then on: the asset-reload tests on each system.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

namespace lftest {

class SheetRewriter : public quor::Lumenforge {
public:
    std::filesystem::path file;
    std::vector<uint8_t> next; // the sheet's new bytes: a blue one
    quor::Sprite sheet;
    int frames = 0, blueFrame = 0;
    std::vector<std::string> told;
    // How long after the write the program waits for the new sheet; it ends
    // sooner when the sheet comes.
    std::chrono::milliseconds wait{500};
    std::chrono::steady_clock::time_point written;

    SheetRewriter() { sAppName = "Rewriter"; }
    bool OnUserCreate() override {
        SetAssetReloadCallback([this](const std::string& f) { told.push_back(f); });
        return sheet.LoadFromFile(file.string()) == quor::OK;
    }
    bool OnUserUpdate(float) override {
        ++frames;
        if (frames == 2) {
            const std::string sNew = file.string() + ".new";
            {
                std::ofstream out(sNew, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(next.data()), std::streamsize(next.size()));
            }
            std::filesystem::rename(sNew, file);
            written = std::chrono::steady_clock::now();
        }
        if (frames > 2 && blueFrame == 0 && sheet.GetPixel(0, 0) == quor::BLUE) blueFrame = frames;
        const bool waited = frames > 2 && std::chrono::steady_clock::now() - written > wait;
        return blueFrame == 0 && !waited;
    }
};

} // namespace lftest
