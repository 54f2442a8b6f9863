/*
 * Reports from the back end and queries from the game meet here through two copies of the pad
 * state. During Poll the back end calls the Pad methods, which update a device entry and, if that
 * device holds a number, the shared record. Latch then copies the pads it is given and works out
 * button edges, so the connection, name, button and axis queries see new input only after it has
 * run. Rumble goes the other way, from a pad number to the back end's id. Start comes first, then
 * Poll and Latch in that order each frame.
 */
#include "gamepad/gamepad_system.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/button_edge.h"
#include "resources/file_error.h"

namespace quor {

namespace {

constexpr float fAxisMax = 32767.0f;
// A mapping file larger than this is not one (SDL's whole database is well under a megabyte).
constexpr std::streamoff nMaxMappingFile = 16 << 20;

bool ValidNumber(int n) { return n >= 0 && n < nGamepads; }

// A stick component or a trigger from its reported value, -1 to 1 (-32768
// counts as -32767, so that both ends reach exactly 1).
float Unit(int16_t v) { return float(std::max<int>(v, -32767)) / fAxisMax; }

// Lines that look like SDL mappings: "guid,name,binding,...", skipping
// comments and blank lines.
size_t CountMappingLines(const std::string& sText) {
    size_t n = 0;
    size_t at = 0;
    while (at < sText.size()) {
        size_t end = sText.find('\n', at);
        if (end == std::string::npos) end = sText.size();
        // The newline is not among the skipped characters, so on a blank line first stops at end
        // and the line is not counted.
        size_t first = sText.find_first_not_of(" \t\r", at);
        if (first != std::string::npos && first < end && sText[first] != '#') {
            // Neither search stops at the line's end, but requiring the second comma to lie before
            // end bounds both. "guid,name" alone fails: the next comma is on a later line or is
            // npos.
            const size_t comma = sText.find(',', first);
            if (comma != std::string::npos && comma > first && sText.find(',', comma + 1) < end) ++n;
        }
        at = end + 1;
    }
    return n;
}

uint16_t Strength(float f) {
    if (!(f > 0.0f)) return 0; // also NaN
    // Values from 1 up return before the cast, so it cannot overflow. 0.5 becomes 32767.5 and
    // rounds to 32768.
    return f >= 1.0f ? uint16_t(65535) : uint16_t(std::lround(f * 65535.0f));
}

} // namespace

GamepadSystem::GamepadSystem(InputGamepad& r) : record(r) {}

// Shutdown runs first so that a restart closes the earlier back end and begins with no pads. If
// Open fails, pDevice stays set but bOpen is false, and bOpen is what the other methods test.
void GamepadSystem::Start(GamepadDevice* device) {
    Shutdown();
    pDevice = device;
    bOpen = pDevice != nullptr && pDevice->Open();
    if (bOpen && !sMappings.empty()) (void)pDevice->AddMappings(sMappings);
}

void GamepadSystem::Poll() {
    if (bOpen) pDevice->Poll(*this);
}

// The state is cleared after Close, so a report made while closing would be wiped too. Clearing
// latched makes the queries answer "no pad" at once, without another Latch. The mappings and the
// dead zone are kept.
void GamepadSystem::Shutdown() {
    if (bOpen) pDevice->Close();
    bOpen = false;
    pDevice = nullptr;
    devices = {};
    record = InputGamepad{};
    latched = InputGamepad{};
    buttons = {};
    oldButtons = {};
}

void GamepadSystem::Latch(const InputGamepad& pads) {
    // Assigning keeps the names' storage: nothing is allocated per frame.
    latched = pads;
    for (int n = 0; n < nGamepads; ++n)
        for (int b = 0; b < nGamepadButtons; ++b)
            ApplyEdge(buttons[size_t(n)][size_t(b)], oldButtons[size_t(n)][size_t(b)],
                      latched.pads[size_t(n)].bButtons[size_t(b)]);
}

bool GamepadSystem::IsConnected(int n) const { return ValidNumber(n) && latched.pads[size_t(n)].bConnected; }

std::string GamepadSystem::Name(int n) const { return ValidNumber(n) ? latched.pads[size_t(n)].sName : std::string(); }

HWButton GamepadSystem::Button(int n, GamepadButton b) const {
    if (!ValidNumber(n) || int(b) >= nGamepadButtons) return HWButton{};
    return buttons[size_t(n)][size_t(b)];
}

float GamepadSystem::Axis(int n, GamepadAxis a) const {
    if (!ValidNumber(n) || int(a) >= nGamepadAxes) return 0.0f;
    const auto& axes = latched.pads[size_t(n)].nAxes;
    const float dz = fDeadZone;
    if (a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger) {
        // A trigger has one direction, so negative values count as 0. With a dead zone of 0.15,
        // 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
        const float t = std::clamp(Unit(axes[size_t(a)]), 0.0f, 1.0f);
        return t <= dz ? 0.0f : (t - dz) / (1.0f - dz);
    }
    // A stick's two components go through the dead zone together: the
    // direction is kept and the length rescaled from the zone's edge.
    const size_t x =
        a == GamepadAxis::LeftX || a == GamepadAxis::LeftY ? size_t(GamepadAxis::LeftX) : size_t(GamepadAxis::RightX);
    // This relies on the enum listing each stick's Y directly after its X.
    const float fx = Unit(axes[x]);
    const float fy = Unit(axes[x + 1]);
    const float len = std::sqrt(fx * fx + fy * fy);
    // With a dead zone of 0 this also catches a centred stick, whose length of 0 would otherwise
    // be a divisor below.
    if (len <= dz) return 0.0f;
    // Stick (0.3, 0.4) has length 0.5; with a dead zone of 0.15 the new length is 0.35 / 0.85,
    // about 0.41, giving about (0.25, 0.33). Diagonals can be longer than 1, hence the min.
    const float scale = (std::min(len, 1.0f) - dz) / (1.0f - dz) / len;
    const float v = (size_t(a) == x ? fx : fy) * scale;
    return std::clamp(v, -1.0f, 1.0f);
}

// NaN would pass through clamp, so it is ignored. The upper limit keeps 1 - fDeadZone, a divisor
// in Axis, above zero.
void GamepadSystem::SetDeadZone(float f) {
    if (std::isnan(f)) return;
    fDeadZone = std::clamp(f, 0.0f, 0.99f);
}

void GamepadSystem::Rumble(int n, float fLow, float fHigh, float fSeconds) {
    if (!bOpen || !ValidNumber(n)) return;
    for (const Device& d : devices) {
        if (!d.bUsed || d.nNumber != n) continue;
        // No time (or none given) stops the motors.
        if (!(fSeconds > 0.0f)) {
            (void)pDevice->Rumble(d.nId, 0, 0, 0);
            return;
        }
        // The product is capped in double because float cannot hold 4294967295 exactly. A very
        // short time is raised to 1 ms so that it does not become the 0 used for stopping.
        const double ms = std::min(double(fSeconds) * 1000.0, 4294967295.0);
        (void)pDevice->Rumble(d.nId, Strength(fLow), Strength(fHigh), uint32_t(std::max(ms, 1.0)));
        return;
    }
}

// The text is kept only after the checks pass and an open back end accepts it. With none open, the
// line count is the only test of its content. A newline is put between files so that a last line
// without one does not run into the next file.
ResultCode GamepadSystem::LoadMappings(const std::string& sFile) {
    if (!FileReadable("load gamepad mappings", sFile)) return NO_FILE;
    std::ifstream in(sFile, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 0 || size > nMaxMappingFile) return FAIL;
    in.seekg(0);
    std::string sText(size_t(size), '\0');
    if (size > 0 && !in.read(sText.data(), size)) return FAIL;
    if (CountMappingLines(sText) == 0) return FAIL;
    if (bOpen && pDevice->AddMappings(sText) != OK) return FAIL;
    // Kept for the next Start, which opens the back end afresh.
    if (!sMappings.empty() && sMappings.back() != '\n') sMappings += '\n';
    sMappings += sText;
    return OK;
}

GamepadSystem::Device* GamepadSystem::Find(int32_t nId) {
    for (Device& d : devices)
        if (d.bUsed && d.nId == nId) return &d;
    return nullptr;
}

// Each pass pairs the lowest free number with the longest waiting pad, until either runs out. If 0
// to 3 are taken, two pads wait and number 1 is freed, the earlier of the two gets 1 and the other
// goes on waiting.
void GamepadSystem::Number() {
    for (;;) {
        int nFree = -1;
        for (int n = 0; n < nGamepads && nFree < 0; ++n) {
            const bool bTaken =
                std::any_of(devices.begin(), devices.end(), [n](const Device& d) { return d.bUsed && d.nNumber == n; });
            if (!bTaken) nFree = n;
        }
        if (nFree < 0) return;
        Device* pFirst = nullptr;
        for (Device& d : devices)
            if (d.bUsed && d.nNumber < 0 && (!pFirst || d.nArrival < pFirst->nArrival)) pFirst = &d;
        if (!pFirst) return;
        pFirst->nNumber = nFree;
        // The entry followed its pad's reports while waiting, so a button already held shows at
        // once.
        record.pads[size_t(nFree)] = pFirst->state;
    }
}

void GamepadSystem::PadAdded(int32_t nId, const std::string& sName) {
    // A known id only changes its name; its number, arrival order and held buttons stay.
    if (Device* d = Find(nId)) {
        d->state.sName = sName;
        if (d->nNumber >= 0) record.pads[size_t(d->nNumber)].sName = sName;
        return;
    }
    auto it = std::find_if(devices.begin(), devices.end(), [](const Device& d) { return !d.bUsed; });
    if (it == devices.end()) return;
    *it = Device{};
    it->bUsed = true;
    it->nId = nId;
    it->nArrival = ++nArrivals;
    it->state.bConnected = true;
    it->state.sName = sName;
    Number();
}

void GamepadSystem::PadRemoved(int32_t nId) {
    Device* d = Find(nId);
    if (!d) return;
    // Released and centred: nothing stays held after the pad has gone.
    if (d->nNumber >= 0) record.pads[size_t(d->nNumber)] = InputPad{};
    *d = Device{};
    // The entry must be cleared before this call, or its number would still count as taken.
    Number();
}

void GamepadSystem::PadButton(int32_t nId, GamepadButton b, bool bDown) {
    Device* d = Find(nId);
    if (!d || int(b) >= nGamepadButtons) return;
    d->state.bButtons[size_t(b)] = bDown;
    if (d->nNumber >= 0) record.pads[size_t(d->nNumber)].bButtons[size_t(b)] = bDown;
}

void GamepadSystem::PadAxis(int32_t nId, GamepadAxis a, int16_t nValue) {
    Device* d = Find(nId);
    if (!d || int(a) >= nGamepadAxes) return;
    d->state.nAxes[size_t(a)] = nValue;
    if (d->nNumber >= 0) record.pads[size_t(d->nNumber)].nAxes[size_t(a)] = nValue;
}

} // namespace quor
