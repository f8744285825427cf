#pragma once
// The merge search and the merge path as plain rules over cell positions: they need the board's
// numbers and the configuration record, and no scene.
#include <array>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace VarnokSDKSlim {
struct SettingsData;
}

namespace VN::Game::Objects {

using CellPosition = engine::Vec2i;

// The board as the rules see it: the index of every cell by its slot. When two cells share a slot
// (a refill on its way), the one set first counts, as the board's own lookup does.
class MergeBoard {
public:
    MergeBoard() { m_Grid.fill(-1); }
    // The first cell set in a slot is the one IndexAt finds.
    void Set(CellPosition i_Position, int i_Index) {
        m_Cells.emplace_back(i_Position, i_Index);
        if (inGrid(i_Position) && m_Grid[slot(i_Position)] < 0) m_Grid[slot(i_Position)] = i_Index;
    }
    // The index of the cell in that slot; -1 where there is none.
    int IndexAt(CellPosition i_Position) const;

private:
    // The board's own slots are looked up directly; anything outside them (a cell still above
    // the board) by a walk over the cells.
    static constexpr int k_GridSize = 5;
    static bool inGrid(CellPosition i_Position) {
        return i_Position.x >= 0 && i_Position.x < k_GridSize && i_Position.y >= 0 && i_Position.y < k_GridSize;
    }
    static size_t slot(CellPosition i_Position) { return static_cast<size_t>(i_Position.y * k_GridSize + i_Position.x); }

    std::vector<std::pair<CellPosition, int>> m_Cells;
    std::array<int, k_GridSize * k_GridSize> m_Grid;
};

// The group found from the cell at i_Seed: the seed, then ring by ring (right, left, up and down of
// every member in order) the side-connected cells whose index is the seed's plus i_IndexOffset.
// Empty when there is no seed or the group has fewer than i_Config.MergeCount cells.
std::vector<CellPosition> FindMerge(const MergeBoard& i_Board, CellPosition i_Seed, int i_IndexOffset, const VarnokSDKSlim::SettingsData& i_Config);

// The shortest walk through the group's slots from i_From to i_To, both included (of the shortest,
// the one the search reaches first, right, left, up and down in that order); empty when i_To is not
// reached.
std::vector<CellPosition> FindMergePath(const std::vector<CellPosition>& i_Group, CellPosition i_From, CellPosition i_To);

}  // namespace VN::Game::Objects
