#pragma once

// A platform with no window that remembers every call, for headless tests.
// onHandleEvents runs inside HandleSystemEvent, on the engine thread, so a
// test can feed input to the engine frame by frame.
// Start calls the platform from both threads, so recording is locked.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "call_journal.h"

#include <quor/lumenforge.h>

namespace lftest {

class RecordingPlatform : public quor::Platform {
public:
    std::vector<std::string> calls;
    std::vector<std::string> titles;
    int frames = 0; // HandleSystemEvent calls

    quor::ResultCode startUpResult = quor::OK;
    quor::ResultCode cleanUpResult = quor::OK;
    quor::ResultCode threadStartUpResult = quor::OK;
    quor::ResultCode createGraphicsResult = quor::OK;
    quor::ResultCode createWindowResult = quor::OK;

    // Called with the engine and the frame number (from 1) on every event pump.
    std::function<void(quor::Lumenforge&, int)> onHandleEvents;

    // When set, every call is also appended here (shared with the renderer).
    CallJournal* journal = nullptr;

    quor::ResultCode ApplicationStartUp() override { return Log("ApplicationStartUp", startUpResult); }
    quor::ResultCode ApplicationCleanUp() override { return Log("ApplicationCleanUp", cleanUpResult); }
    quor::ResultCode ThreadStartUp() override { return Log("ThreadStartUp", threadStartUpResult); }
    quor::ResultCode ThreadCleanUp() override {
        if (quor::renderer) (void)quor::renderer->DestroyDevice();
        return Log("ThreadCleanUp", quor::OK);
    }
    quor::ResultCode CreateGraphics(bool bFullScreen, bool bVSync, const quor::v_2d<int>& pos,
                                    const quor::v_2d<int>& size) override {
        // Like the real platform: the device first, then the viewport.
        if (createGraphicsResult == quor::OK && quor::renderer) {
            if (quor::renderer->CreateDevice({}, bFullScreen, bVSync) != quor::OK)
                return Log("CreateGraphics", quor::FAIL);
            quor::renderer->UpdateViewport(pos, size);
        }
        return Log("CreateGraphics", createGraphicsResult);
    }
    quor::ResultCode CreateWindowPane(const quor::v_2d<int>& pos, quor::v_2d<int>& size, bool) override {
        windowPos = pos;
        windowSize = size;
        return Log("CreateWindowPane", createWindowResult);
    }
    quor::ResultCode SetWindowTitle(const std::string& s) override {
        {
            std::lock_guard<std::mutex> lock(mtx);
            titles.push_back(s);
        }
        return Log("SetWindowTitle", quor::OK);
    }
    quor::ResultCode ShowWindowFrame(bool) override { return Log("ShowWindowFrame", quor::OK); }
    quor::ResultCode SetWindowSize(const quor::v_2d<int>&, const quor::v_2d<int>&) override {
        return Log("SetWindowSize", quor::OK);
    }
    quor::ResultCode SetWindowIcon(const quor::Sprite& icon) override {
        return Log("SetWindowIcon " + std::to_string(icon.width) + "x" + std::to_string(icon.height), quor::OK);
    }
    quor::ResultCode SetFullScreen(bool bFullScreen) override {
        return Log(bFullScreen ? "SetFullScreen 1" : "SetFullScreen 0", quor::OK);
    }
    quor::ResultCode StartSystemEventLoop() override { return Log("StartSystemEventLoop", quor::OK); }
    quor::ResultCode HandleSystemEvent() override {
        ++frames;
        Log("HandleSystemEvent", quor::OK);
        if (onHandleEvents && ptrLMF) onHandleEvents(*ptrLMF, frames);
        return quor::OK;
    }

    quor::v_2d<int> windowPos{0, 0}, windowSize{0, 0};

private:
    std::mutex mtx;

    quor::ResultCode Log(const std::string& name, quor::ResultCode r) {
        {
            std::lock_guard<std::mutex> lock(mtx);
            calls.push_back(name);
        }
        if (journal) journal->Add(name);
        return r;
    }
};

} // namespace lftest
