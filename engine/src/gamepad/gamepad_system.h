#pragma once

// The gamepad subsystem: gives the back end's pads their numbers, keeps each
// numbered pad in the input record, and turns the record into this frame's
// edges and dead-zoned axes once a frame.

#include <array>
#include <cstdint>
#include <string>

#include "gamepad/gamepad_device.h"
#include "quor/input.h"
#include "quor/key.h"

namespace quor {

class GamepadSystem final : public GamepadSink {
public:
    // record is the engine's input record's pads, written as pads report.
    explicit GamepadSystem(InputGamepad& record);
    GamepadSystem(const GamepadSystem&) = delete;
    GamepadSystem& operator=(const GamepadSystem&) = delete;

    // Opens the back end (null: none) and gives it the mappings loaded so far.
    void Start(GamepadDevice* pDevice);
    // The event step: the back end's reports land in the record.
    void Poll();
    // Closes the back end; every pad is gone, in the record and the queries.
    void Shutdown();
    // Once a frame, after the event step: this frame's pads and edges.
    void Latch(const InputGamepad& pads);

    bool IsConnected(int n) const;
    std::string Name(int n) const;
    HWButton Button(int n, GamepadButton b) const;
    float Axis(int n, GamepadAxis a) const;
    void SetDeadZone(float f);
    float DeadZone() const { return fDeadZone; }
    void Rumble(int n, float fLow, float fHigh, float fSeconds);
    ResultCode LoadMappings(const std::string& sFile);

    // GamepadSink.
    void PadAdded(int32_t nId, const std::string& sName) override;
    void PadRemoved(int32_t nId) override;
    void PadButton(int32_t nId, GamepadButton b, bool bDown) override;
    void PadAxis(int32_t nId, GamepadAxis a, int16_t nValue) override;

    // Pads the back end may report at once; later ones wait for a free entry.
    static constexpr size_t nMaxDevices = 16;

private:
    // One pad of the back end's, numbered or waiting for a number.
    struct Device {
        bool bUsed = false;
        int32_t nId = 0;
        int nNumber = -1; // -1: waiting, all four numbers taken
        uint64_t nArrival = 0;
        InputPad state;
    };
    Device* Find(int32_t nId);
    // Waiting pads take the free numbers, the longest waiting first.
    void Number();

    InputGamepad& record;
    GamepadDevice* pDevice = nullptr;
    bool bOpen = false;
    std::array<Device, nMaxDevices> devices{};
    uint64_t nArrivals = 0;
    float fDeadZone = 0.15f;
    // Every mapping line loaded, given to the back end when it opens.
    std::string sMappings;

    // This frame's pads and their button edges.
    InputGamepad latched;
    std::array<std::array<HWButton, nGamepadButtons>, nGamepads> buttons{};
    std::array<std::array<bool, nGamepadButtons>, nGamepads> oldButtons{};
};

} // namespace quor
