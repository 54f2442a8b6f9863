#include "wildroam.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

const wchar_t* const mapRows[] = {
    L"....................", L"....................", L"....................", L"....................",
    L"....................", L"....................", L".............#......", L".............#......",
    L".....#########......", L"....................", L"##.#############..#.", L"##...............#..",
    L"##..#############...", L"....................", L"....................", L"....................",
    L"....................", L"....................", L"....................", L"....................",
};

// Step direction for each facing code: up, down, left, right.
constexpr quor::v_2d<int> facingStep[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
// Character sheet row for each facing code.
constexpr int32_t facingRow[4] = {3, 0, 1, 2};

} // namespace

Wildroam::Wildroam() { sAppName = "Wildroam"; }

void Wildroam::releaseSheets() {
    backgroundSheet.reset();
    characterSheet.reset();
    creatureSheet.reset();
}

bool Wildroam::OnUserCreate() {
    // A sheet that cannot be read stays 0 x 0 and simply draws nothing; the
    // player is told which one and why.
    releaseSheets();
    auto load = [](const char* path) {
        auto sheet = std::make_unique<quor::Sprite>(path, nullptr);
        if (sheet->width == 0) std::cerr << quor::GetLastFileError() << std::endl;
        return sheet;
    };
    backgroundSheet = load("./assets/background.png");
    characterSheet = load("./assets/characters.png");
    creatureSheet = load("./assets/tamling/tamling151.png");
    // Sounds the same way: a missing one is named on stderr and stays silent.
    auto loadSound = [](quor::Sound& sound, const char* path) {
        if (sound.LoadFromFile(path) != quor::OK) std::cerr << quor::GetLastFileError() << std::endl;
    };
    loadSound(stepSound, "./assets/sounds/step.wav");
    loadSound(bumpSound, "./assets/sounds/bump.wav");
    loadSound(catchSound, "./assets/sounds/catch.wav");
    loadSound(releaseSound, "./assets/sounds/release.wav");
    SetMusicVolume(0.5f);
    if (PlayMusic("./assets/sounds/tune.wav", true) != quor::OK) std::cerr << quor::GetLastFileError() << std::endl;
    for (const wchar_t* row : mapRows) worldMap += row;
    return true;
}

quor::v_2d<int> Wildroam::getRandomEmptyTile(std::wstring map, int32_t width, int32_t height, int32_t excludeX,
                                             int32_t excludeY) {
    auto qualifies = [&](int32_t x, int32_t y) {
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        return i < map.size() && map[i] == L'.' && x != excludeX && y != excludeY;
    };
    // Look without drawing random numbers first, so that the draws below stay
    // exactly those of the plain search, which would never end on a full map.
    bool any = false;
    for (int32_t y = 0; y < height && !any; ++y)
        for (int32_t x = 0; x < width && !any; ++x) any = qualifies(x, y);
    if (!any) return {-1, -1};

    for (;;) {
        const int32_t x = std::rand() % width;
        const int32_t y = std::rand() % height;
        if (qualifies(x, y)) return {x, y};
    }
}

wchar_t Wildroam::readTile(int32_t x, int32_t y) const {
    if (x < 0 || x >= mapWidth || y < 0 || y >= mapHeight) return L' ';
    const size_t i = size_t(y) * size_t(mapWidth) + size_t(x);
    return i < worldMap.size() ? worldMap[i] : L' ';
}

void Wildroam::writeTile(int32_t x, int32_t y, wchar_t c) {
    if (x < 0 || x >= mapWidth || y < 0 || y >= mapHeight) return;
    const size_t i = size_t(y) * size_t(mapWidth) + size_t(x);
    if (i < worldMap.size()) worldMap[i] = c;
}

bool Wildroam::OnUserUpdate(float fElapsedTime) {
    placeCreature();
    replacePendingCreature();
    readReplaceKey();
    if (IsFocused()) {
        if (GetKey(quor::Key::ESCAPE).bPressed) {
            releaseSheets();
            return false;
        }
        if (!moving) standStill();
        if (moving) step(fElapsedTime);
    }
    const Camera camera = placeCamera();
    drawTiles(camera);
    drawPlayer(camera);
    return true;
}

// The creature is written every frame; a new one appears a frame after it was
// chosen.
void Wildroam::placeCreature() { writeTile(wildPos.x, wildPos.y, L'p'); }

void Wildroam::replacePendingCreature() {
    if (!respawnPending) return;
    writeTile(wildPos.x, wildPos.y, L'.');
    wildId = getRandomTamlingId();
    wildPos = getRandomEmptyTile(worldMap, mapWidth, mapHeight, playerX, playerY);
    respawnPending = 0;
}

quor::v_2d<int> Wildroam::padDirection() const {
    using B = quor::GamepadButton;
    for (int n = 0; n < quor::nGamepads; ++n) {
        if (!IsGamepadConnected(n)) continue;
        // In the keyboard's order: up, down, right, left.
        if (GetGamepadButton(n, B::DPadUp).bHeld) return {0, -1};
        if (GetGamepadButton(n, B::DPadDown).bHeld) return {0, 1};
        if (GetGamepadButton(n, B::DPadRight).bHeld) return {1, 0};
        if (GetGamepadButton(n, B::DPadLeft).bHeld) return {-1, 0};
        // The stick walks along whichever axis it leans on more, once past half way.
        const float x = GetGamepadAxis(n, quor::GamepadAxis::LeftX);
        const float y = GetGamepadAxis(n, quor::GamepadAxis::LeftY);
        if (std::fabs(x) < 0.5f && std::fabs(y) < 0.5f) continue;
        if (std::fabs(y) >= std::fabs(x)) return {0, y < 0.0f ? -1 : 1};
        return {x < 0.0f ? -1 : 1, 0};
    }
    return {0, 0};
}

bool Wildroam::padPressed(quor::GamepadButton b) const {
    for (int n = 0; n < quor::nGamepads; ++n)
        if (GetGamepadButton(n, b).bPressed) return true;
    return false;
}

void Wildroam::rumblePads() {
    for (int n = 0; n < quor::nGamepads; ++n)
        if (IsGamepadConnected(n)) SetGamepadRumble(n, 0.6f, 0.6f, 0.15f);
}

// Works with or without keyboard focus (so does B on a pad); acted on next frame.
void Wildroam::readReplaceKey() {
    if (!GetKey(quor::Key::O).bPressed && !padPressed(quor::GamepadButton::B)) return;
    respawnPending = 1;
    PlaySound(releaseSound);
}

void Wildroam::standStill() {
    // First match wins, so diagonals resolve to a single axis; the keys come
    // before the pads.
    const quor::v_2d<int> pad = padDirection();
    if (GetKey(quor::Key::W).bHeld) {
        moveDir = {0, -1};
        facing = 0;
    } else if (GetKey(quor::Key::S).bHeld) {
        moveDir = {0, 1};
        facing = 1;
    } else if (GetKey(quor::Key::D).bHeld) {
        moveDir = {1, 0};
        facing = 3;
    } else if (GetKey(quor::Key::A).bHeld) {
        moveDir = {-1, 0};
        facing = 2;
    } else if (pad.x != 0 || pad.y != 0) {
        moveDir = pad;
        facing = pad.y < 0 ? 0 : pad.y > 0 ? 1 : pad.x > 0 ? 3 : 2;
    } else {
        moveDir = {0, 0};
    }

    // A blocked step still turns the player, and bumps once for as long as
    // the same way stays blocked.
    const bool trying = moveDir.x != 0 || moveDir.y != 0;
    if (trying && readTile(playerX + moveDir.x, playerY + moveDir.y) == L'.') {
        moving = true;
        moveTimer = 0.0f;
        PlaySound(stepSound, 0.8f);
        bumpedDir = {0, 0};
    } else if (trying && moveDir != bumpedDir) {
        PlaySound(bumpSound);
        bumpedDir = moveDir;
    } else if (!trying) {
        bumpedDir = {0, 0};
    }

    if (GetKey(quor::Key::SPACE).bPressed || padPressed(quor::GamepadButton::A)) interact();
}

// Inspects the tile in front of the player, and catches what stands there.
void Wildroam::interact() {
    const quor::v_2d<int> ahead = (facing >= 0 && facing < 4) ? facingStep[facing] : quor::v_2d<int>{};
    const int32_t fx = playerX + ahead.x;
    const int32_t fy = playerY + ahead.y;
    std::cout << "(" << fx << ", " << fy << ")" << std::endl;
    if (readTile(fx, fy) == L'p') {
        std::cout << "!" << std::flush;
        PlaySound(catchSound);
        rumblePads();
        respawnPending = 1;
    }
}

void Wildroam::step(float fElapsedTime) {
    moveTimer += fElapsedTime;
    moveProgress = moveTimer / moveTime;
    if (moveProgress >= 1.0f) {
        playerX += moveDir.x;
        playerY += moveDir.y;
        moveOffset = {0, 0};
        moving = false;
    } else {
        moveOffset.x = int32_t(float(cellSize.x) * (float(moveDir.x) * moveProgress));
        moveOffset.y = int32_t(float(cellSize.y) * (float(moveDir.y) * moveProgress));
    }
}

// Centred on the player, held inside the map.
Wildroam::Camera Wildroam::placeCamera() {
    playerPosX = float(playerX) + float(moveOffset.x) / float(cellSize.x);
    playerPosY = float(playerY) + float(moveOffset.y) / float(cellSize.y);
    Camera c;
    c.visibleX = ScreenWidth() / cellSize.x;
    c.visibleY = ScreenHeight() / cellSize.y;
    float camX = playerPosX - float(c.visibleX) / 2.0f;
    float camY = playerPosY - float(c.visibleY) / 2.0f;
    if (camX < 0.0f) camX = 0.0f;
    if (camX > float(mapWidth - c.visibleX)) camX = float(mapWidth - c.visibleX);
    if (camY < 0.0f) camY = 0.0f;
    if (camY > float(mapHeight - c.visibleY)) camY = float(mapHeight - c.visibleY);
    c.tileOffX = int32_t(camX);
    c.tileOffY = int32_t(camY);
    c.subX = float(cellSize.x) * (camX - float(c.tileOffX));
    c.subY = float(cellSize.y) * (camY - float(c.tileOffY));
    return c;
}

// One cell of margin on every side covers the sub-tile scroll; the floor
// covers the whole screen, so nothing clears it first.
void Wildroam::drawTiles(const Camera& c) {
    for (int32_t x = -1; x <= c.visibleX; ++x) {
        for (int32_t y = -1; y <= c.visibleY; ++y) {
            const wchar_t t = readTile(x + c.tileOffX, y + c.tileOffY);
            // Not const: the creature is drawn by the overload that takes the
            // screen position by reference (the float one places by tile).
            int32_t sx = int32_t(float(cellSize.x * x) - c.subX);
            int32_t sy = int32_t(float(cellSize.y * y) - c.subY);
            DrawPartialSprite(sx, sy, backgroundSheet.get(), 5 * cellSize.x, 5 * cellSize.y, 16, 16, 1,
                              quor::Sprite::NONE);
            if (t == L'p') {
                allTamling[size_t(wildId - 1)].drawTamling(this, creatureSheet.get(), sx, sy);
            } else if (t == L'#') {
                SetPixelMode(quor::Pixel::MASK);
                DrawPartialSprite(sx, sy, backgroundSheet.get(), 0, 5 * cellSize.y, 16, 16, 1, quor::Sprite::NONE);
                SetPixelMode(quor::Pixel::NORMAL);
            }
        }
    }
}

// The player, last, over the tiles.
void Wildroam::drawPlayer(const Camera& c) {
    const int32_t px = int32_t(float((playerX - c.tileOffX) * cellSize.x + moveOffset.x) - c.subX);
    const int32_t py = int32_t(float((playerY - c.tileOffY) * cellSize.y + moveOffset.y) - c.subY);
    animFrame = int32_t(moveProgress / 0.25f);
    if (animFrame < 0 || animFrame > 3) animFrame = 0;
    if (facing < 0 || facing > 3) return;
    spriteRow = facingRow[facing];
    SetPixelMode(quor::Pixel::MASK);
    DrawPartialSprite(px, py, characterSheet.get(), animFrame * cellSize.x, spriteRow * cellSize.y, cellSize.x,
                      cellSize.y, 1, quor::Sprite::NONE);
    SetPixelMode(quor::Pixel::NORMAL);
}
