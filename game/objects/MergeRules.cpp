/*
 * Finds merge groups and the walks inside them by breadth-first search over cell positions.
 * FindMerge grows a group ring by ring from a seed, reading indices through MergeBoard::IndexAt,
 * and FindMergePath searches such a list of slots for the shortest route. Both try neighbours in a
 * fixed order, so the same input gives the same order of results. Neither keeps state between
 * calls.
 */
#include "game/objects/MergeRules.h"

#include <algorithm>

#include "game/frame/GameConfig.h"

namespace VN::Game::Objects {

namespace {

bool contains(const std::vector<CellPosition>& i_Positions, CellPosition i_Position) {
    return std::find(i_Positions.begin(), i_Positions.end(), i_Position) != i_Positions.end();
}

}  // namespace

int MergeBoard::IndexAt(CellPosition i_Position) const {
    if (inGrid(i_Position)) return m_Grid[slot(i_Position)];
    for (const auto& [position, index] : m_Cells)
        if (position == i_Position) return index;
    return -1;
}

std::vector<CellPosition> FindMerge(const MergeBoard& i_Board, CellPosition i_Seed, int i_IndexOffset, const VarnokSDKSlim::SettingsData& i_Config) {
    std::vector<CellPosition> group;
    const int seedIndex = i_Board.IndexAt(i_Seed);
    if (seedIndex >= 0) {
        group.push_back(i_Seed);
        // The wanted index is fixed by the seed, not by each member: a seed of 2 with offset 1
        // gathers only 3s around it.
        const int wanted = seedIndex + i_IndexOffset;
        while (true) {
            std::vector<CellPosition> frontier;
            for (size_t i = 0; i < group.size(); ++i) {
                const CellPosition p = group[i];
                const CellPosition around[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
                for (const CellPosition& n : around) {
                    // Skipping slots already taken keeps the group free of duplicates, which would
                    // inflate its size, and lets the search end.
                    if (contains(group, n) || contains(frontier, n)) continue;
                    const int index = i_Board.IndexAt(n);
                    // Empty slots read as -1, so without the first test a seed of 0 with offset -1
                    // would collect them.
                    if (index >= 0 && index == wanted) frontier.push_back(n);
                }
            }
            if (frontier.empty()) break;
            group.insert(group.end(), frontier.begin(), frontier.end());
        }
    }
    if (static_cast<int>(group.size()) < i_Config.MergeCount) group.clear();
    return group;
}

std::vector<CellPosition> FindMergePath(const std::vector<CellPosition>& i_Group, CellPosition i_From, CellPosition i_To) {
    struct Step {
        CellPosition position;
        int back = -1;  // the step it was reached from, -1 for the start
    };
    std::vector<CellPosition> remaining;
    for (const CellPosition& p : i_Group)
        if (p != i_From) remaining.push_back(p);
    // Steps are only appended, so the positions stored in back stay valid while the list grows.
    std::vector<Step> found{{i_From, -1}};
    while (!remaining.empty()) {
        std::vector<Step> layer;
        for (size_t e = 0; e < found.size(); ++e) {
            const CellPosition p = found[e].position;
            const CellPosition around[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
            for (const CellPosition& n : around) {
                if (!contains(remaining, n)) continue;
                const bool inLayer = std::any_of(layer.begin(), layer.end(), [n](const Step& s) { return s.position == n; });
                if (!inLayer) layer.push_back({n, static_cast<int>(e)});
            }
        }
        // The slots still remaining are not connected to the start, so the search ends here.
        if (layer.empty()) break;
        for (const Step& s : layer) std::erase(remaining, s.position);
        found.insert(found.end(), layer.begin(), layer.end());
    }
    std::vector<CellPosition> path;
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].position != i_To) continue;
        // Follows back from the goal to the start, then reverses: (1,1), (1,0), (0,0) becomes the
        // walk from (0,0). Equal ends give a single slot.
        for (int e = static_cast<int>(i); e >= 0; e = found[static_cast<size_t>(e)].back) path.push_back(found[static_cast<size_t>(e)].position);
        std::reverse(path.begin(), path.end());
        break;
    }
    return path;
}

}  // namespace VN::Game::Objects
