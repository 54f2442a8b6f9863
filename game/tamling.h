#pragma once

// The creature record, the fixed roster of 151 creatures and the layout of
// the creature sheet.

#include <cstdint>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

struct Tamling {
    std::string name;
    int32_t id = 0;
    quor::v_2d<int> tilePos{0, 0};

    Tamling(int id, std::string name);
    Tamling(int id, std::string name, quor::v_2d<int> tilePos);

    // Top-left pixel of this creature's cell in the creature sheet.
    quor::v_2d<int> getCoordinate() const;

    // A random creature id, 1 to 151.
    static int getRandomTamlingId();

    // Draws the cell at tilePos as seen by a camera whose top-left tile is
    // (offsetX, offsetY), scrolled by (subX, subY) pixels; only when the cell's
    // corner lies strictly inside the screen.
    void draw(quor::Lumenforge* engine, quor::Sprite* sheet, int32_t offsetX, int32_t offsetY, float subX,
              float subY) const;
    // Remembers tile and draws the cell at that tile's pixel position.
    void drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, quor::v_2d<int> tile);
    // Draws the cell at tilePos shifted back by (offsetX, offsetY) pixels.
    void drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, float offsetX, float offsetY) const;
    // Draws the cell at screen pixel (x, y).
    void drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, int32_t& x, int32_t& y) const;
};

// The creature sheet: columns and rows of cells, and the size of one cell.
extern const quor::v_2d<int> tilesheetTiles;
extern const quor::v_2d<int> tileSize;

// All creatures in id order: allTamling[i].id == i + 1.
extern const std::vector<Tamling> allTamling;

// rand() mod 151, plus 1.
int getRandomTamlingId();
