#pragma once

// The game: a 20 x 20 tile map, a player who walks it one tile at a time and
// one wild creature to catch.

#include <cstdint>
#include <memory>
#include <string>

#include <quor/lumenforge.h>

#include "tamling.h"

class Wildroam : public quor::Lumenforge {
public:
    Wildroam();

    bool OnUserCreate() override;
    bool OnUserUpdate(float fElapsedTime) override;

    // A random floor tile outside the player's row and column. When the map
    // has no such tile it returns (-1, -1): off the map, so no creature shows
    // until a later replacement finds room.
    static quor::v_2d<int> getRandomEmptyTile(std::wstring map, int32_t width, int32_t height, int32_t excludeX,
                                              int32_t excludeY);

    std::wstring worldMap;
    int32_t mapWidth = 20;
    int32_t mapHeight = 20;
    quor::v_2d<int> cellSize{16, 16};
    int32_t playerX = 1;
    int32_t playerY = 1;
    float moveProgress = 0.0f;
    float moveTimer = 0.0f;
    float moveTime = 0.25f;
    quor::v_2d<int> moveOffset{0, 0};
    quor::v_2d<int> moveDir{0, 0};
    bool moving = false;
    float playerPosX = 0.0f;
    float playerPosY = 0.0f;
    int32_t animFrame = 0;
    int32_t spriteRow = 0;
    int32_t facing = 1;
    int32_t wildId = getRandomTamlingId();
    quor::v_2d<int> wildPos{1, 1};
    int32_t respawnPending = 0;
    // Released on Escape; whatever is still held goes with the game.
    std::unique_ptr<quor::Sprite> backgroundSheet;
    std::unique_ptr<quor::Sprite> characterSheet;
    std::unique_ptr<quor::Sprite> creatureSheet;
    // Each stays empty, and plays as silence, when its file cannot be read.
    quor::Sound stepSound;
    quor::Sound bumpSound;
    quor::Sound catchSound;
    quor::Sound releaseSound;
    // The blocked direction whose bump has sounded: holding a key against a
    // wall bumps once, not every frame.
    quor::v_2d<int> bumpedDir{0, 0};

    // Pads: the d-pad or the left stick of any connected pad walks; a button
    // pressed on any pad counts.
    quor::v_2d<int> padDirection() const;
    bool padPressed(quor::GamepadButton b) const;
    // A short rumble on every connected pad.
    void rumblePads();

private:
    // Where the view stands this frame, in tiles and the pixels between them.
    struct Camera {
        int32_t visibleX = 0, visibleY = 0;
        int32_t tileOffX = 0, tileOffY = 0;
        float subX = 0.0f, subY = 0.0f;
    };

    // Every read and write of the map; outside it reads ' ' and writes nothing.
    wchar_t readTile(int32_t x, int32_t y) const;
    void writeTile(int32_t x, int32_t y, wchar_t c);

    // The steps of one frame, in the order OnUserUpdate takes them.
    void placeCreature();
    void replacePendingCreature();
    void readReplaceKey();
    void standStill();
    void interact();
    void step(float fElapsedTime);
    Camera placeCamera();
    void drawTiles(const Camera& camera);
    void drawPlayer(const Camera& camera);

    void releaseSheets();
};
