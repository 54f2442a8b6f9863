#pragma once

// A pad back end for tests: plays the reports a test queues at the next
// Poll, and records what the engine asks of it.

#include <functional>
#include <string>
#include <vector>

#include "gamepad/gamepad_device.h"

namespace lftest {

class ScriptedPads : public quor::GamepadDevice {
public:
    std::vector<std::function<void(quor::GamepadSink&)>> queued;
    std::vector<std::string> calls;
    bool bOpenResult = true;
    // Called at every Poll after the queued reports, with the poll's number (from 1).
    std::function<void(quor::GamepadSink&, int)> onPoll;
    int polls = 0;

    bool Open() override {
        calls.push_back("Open");
        return bOpenResult;
    }
    void Poll(quor::GamepadSink& sink) override {
        for (auto& f : queued) f(sink);
        queued.clear();
        if (onPoll) onPoll(sink, ++polls);
    }
    void Close() override { calls.push_back("Close"); }
    bool Rumble(int32_t id, uint16_t low, uint16_t high, uint32_t ms) override {
        calls.push_back("Rumble " + std::to_string(id) + " " + std::to_string(low) + " " + std::to_string(high) + " " +
                        std::to_string(ms));
        return true;
    }
    quor::ResultCode AddMappings(const std::string& text) override {
        calls.push_back("AddMappings " + std::to_string(text.size()));
        return quor::OK;
    }

    void Add(int32_t id, std::string name) {
        queued.push_back([=](quor::GamepadSink& s) { s.PadAdded(id, name); });
    }
    void Remove(int32_t id) {
        queued.push_back([=](quor::GamepadSink& s) { s.PadRemoved(id); });
    }
    void Button(int32_t id, quor::GamepadButton b, bool down) {
        queued.push_back([=](quor::GamepadSink& s) { s.PadButton(id, b, down); });
    }
    void Axis(int32_t id, quor::GamepadAxis a, int16_t v) {
        queued.push_back([=](quor::GamepadSink& s) { s.PadAxis(id, a, v); });
    }
};

} // namespace lftest
