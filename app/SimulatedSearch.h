#pragma once
// The skilled player's search: the board's rules as plain numbers (a tap raises a cell, groups of
// equal neighbours gather into their target and rise, columns fall and new cells drop in), and an
// expectimax over taps and the new cells' numbers a few taps deep. Its levels bound from above
// what a careful player reaches.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>

namespace app {

struct SearchRules {
    int mergeCount = 3;              // equal neighbours that gather
    int spawnMin = -3, spawnMax = 0;  // a new cell's number against the highest on the board
    int fullHealth = 5;
};

// Cells by slot, x the column from the left and y the row from the bottom; -1 an empty slot.
struct SearchBoard {
    static constexpr int k_Size = 5;
    std::array<int, k_Size * k_Size> cells{};
    int health = 5;

    int& at(int i_X, int i_Y) { return cells[size_t(i_X * k_Size + i_Y)]; }
    int at(int i_X, int i_Y) const { return cells[size_t(i_X * k_Size + i_Y)]; }
    int highest() const;
};

// What a tap did: the board at rest after it and the merge steps it made (0: it merged nothing
// and cost a health point). Not legal: the cell holds the highest number, which does not rise.
struct TapResult {
    SearchBoard board;
    int combo = 0;
    bool legal = false;
};

// Resolves a tap on (i_X, i_Y) as the board does; each new cell's number (from lo to hi, both
// included) comes from i_NewCell, column by column from the left and upward in a column.
TapResult ResolveTap(const SearchBoard& i_Board, int i_X, int i_Y, const SearchRules& i_Rules,
                     const std::function<int(int i_Low, int i_High)>& i_NewCell);
// ... the new cells drawn uniformly from i_Draw.
TapResult ResolveTap(const SearchBoard& i_Board, int i_X, int i_Y, const SearchRules& i_Rules, std::mt19937_64& i_Draw);

// How far the search looks: taps deep, and the new cells' numbers sampled after a tap that merges
// (at the first tap, then at every later one). Its cost per decision is bounded by
// 24 * first * (24 * later)^(depth - 1) tap resolutions.
struct SearchDepth {
    int taps = 2;
    int firstSamples = 6;
    int laterSamples = 2;
};

// The tap with the best expected outcome (levels first, then health, then the merges it leaves
// open); none when no cell can rise. The same board and seed give the same tap.
std::optional<std::pair<int, int>> ExpectimaxTap(const SearchBoard& i_Board, const SearchRules& i_Rules, uint64_t i_Seed,
                                                 const SearchDepth& i_Depth = {});

}  // namespace app
