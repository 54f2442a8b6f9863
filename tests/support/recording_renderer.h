#pragma once

// A renderer that draws nothing and remembers every call, for headless tests.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "call_journal.h"

namespace lftest {

class RecordingRenderer : public quor::Renderer {
public:
    // One line per call, e.g. "ApplyTexture 3", "DrawLayerQuad", "DisplayFrame".
    std::vector<std::string> calls;
    // Every decal instance handed to DrawDecal, in order.
    std::vector<quor::DecalInstance> decals;
    // Live texture ids, and every id deleted (a repeat shows a double delete).
    std::set<uint32_t> liveTextures;
    std::vector<uint32_t> deletedTextures;
    // Uploads per texture id, and the last uploaded size.
    std::map<uint32_t, int> uploads;
    std::map<uint32_t, quor::v_2d<int>> uploadedSize;
    quor::v_2d<int> viewportPos{-1, -1}, viewportSize{-1, -1};
    bool deviceCreated = false;
    // When set, the renderer has a device only between CreateDevice and
    // DestroyDevice, as the real one; otherwise always, so that tests can
    // make decals without bringing a device up.
    bool deviceOnlyWhenCreated = false;
    quor::ResultCode createDeviceResult = quor::OK;
    uint32_t nextTexture = 1;
    uint32_t boundTexture = 0;
    // When set, every call is also appended here (shared with the platform).
    CallJournal* journal = nullptr;

    bool HasDevice() const override { return !deviceOnlyWhenCreated || deviceCreated; }
    void PrepareDevice() override { Record("PrepareDevice"); }
    quor::ResultCode CreateDevice(std::vector<void*>, bool, bool) override {
        Record("CreateDevice");
        deviceCreated = createDeviceResult == quor::OK;
        return createDeviceResult;
    }
    quor::ResultCode DestroyDevice() override {
        Record("DestroyDevice");
        deviceCreated = false;
        return quor::OK;
    }
    void DisplayFrame() override { Record("DisplayFrame"); }
    void PrepareDrawing() override { Record("PrepareDrawing"); }
    void SetDecalMode(const quor::DecalMode& mode) override { Record("SetDecalMode " + std::to_string(int(mode))); }
    void DrawLayerQuad(const quor::v_2d<float>&, const quor::v_2d<float>&, const quor::Pixel) override {
        Record("DrawLayerQuad " + std::to_string(boundTexture));
    }
    void DrawDecal(const quor::DecalInstance& decal) override {
        Record("DrawDecal");
        decals.push_back(decal);
    }
    uint32_t CreateTexture(const uint32_t, const uint32_t, const bool, const bool) override {
        const uint32_t id = nextTexture++;
        liveTextures.insert(id);
        boundTexture = id;
        Record("CreateTexture " + std::to_string(id));
        return id;
    }
    void UpdateTexture(uint32_t id, quor::Sprite* spr) override {
        Record("UpdateTexture " + std::to_string(id));
        uploads[id]++;
        uploadedSize[id] = spr ? spr->Size() : quor::v_2d<int>{0, 0};
    }
    void ReadTexture(uint32_t id, quor::Sprite*) override { Record("ReadTexture " + std::to_string(id)); }
    // "ReadFrame x y w h". With readFrameResult OK the sprite becomes w x h of
    // readFramePixel, as if the frame were that colour; otherwise it is left alone.
    quor::ResultCode readFrameResult = quor::OK;
    quor::Pixel readFramePixel = quor::MAGENTA;
    quor::ResultCode ReadFrame(const quor::v_2d<int>& pos, const quor::v_2d<int>& size, quor::Sprite* spr) override {
        Record("ReadFrame " + std::to_string(pos.x) + " " + std::to_string(pos.y) + " " + std::to_string(size.x) + " " +
               std::to_string(size.y));
        if (readFrameResult != quor::OK) return readFrameResult;
        spr->SetSize(size.x, size.y);
        for (auto& p : spr->pixels) p = readFramePixel;
        return quor::OK;
    }
    uint32_t DeleteTexture(const uint32_t id) override {
        Record("DeleteTexture " + std::to_string(id));
        liveTextures.erase(id);
        deletedTextures.push_back(id);
        return id;
    }
    void ApplyTexture(uint32_t id) override {
        boundTexture = id;
        Record("ApplyTexture " + std::to_string(id));
    }
    void UpdateViewport(const quor::v_2d<int>& pos, const quor::v_2d<int>& size) override {
        viewportPos = pos;
        viewportSize = size;
        Record("UpdateViewport " + std::to_string(pos.x) + " " + std::to_string(pos.y) + " " + std::to_string(size.x) +
               " " + std::to_string(size.y));
    }
    void ClearBuffer(quor::Pixel, bool bDepth) override { Record(bDepth ? "ClearBuffer depth" : "ClearBuffer"); }

    void Record(std::string call) {
        if (journal) journal->Add(call);
        calls.push_back(std::move(call));
    }

    // Calls whose text starts with prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

} // namespace lftest
