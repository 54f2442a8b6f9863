#pragma once

// The game: a 20 x 20 tile map, a player who walks it one tile at a time and
// one wild creature to catch.

#include <cstdint>
#include <string>

#include <quor/lumenforge.h>

#include "tamling.h"

class Wildroam : public quor::Lumenforge {
public:
    Wildroam();
    ~Wildroam() override;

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
    quor::Sprite* backgroundSheet = nullptr;
    quor::Sprite* characterSheet = nullptr;
    quor::Sprite* creatureSheet = nullptr;
    // Each stays empty, and plays as silence, when its file cannot be read.
    quor::Sound stepSound;
    quor::Sound bumpSound;
    quor::Sound catchSound;
    quor::Sound releaseSound;
    // The blocked direction whose bump has sounded: holding a key against a
    // wall bumps once, not every frame.
    quor::v_2d<int> bumpedDir{0, 0};

private:
    void releaseSheets();
};
