#include "app/SimulatedSearch.h"

#include <algorithm>

namespace app {

namespace {

constexpr int N = SearchBoard::k_Size;

// The connected slots of equal number from (i_X, i_Y), as a mask of slots; o_Count their number.
uint32_t groupOf(const SearchBoard& i_Board, int i_X, int i_Y, int i_Index, int& o_Count) {
    uint32_t seen = 0;
    int stack[N * N];
    int top = 0;
    o_Count = 0;
    if (i_Board.at(i_X, i_Y) < 0) return 0;
    stack[top++] = i_X * N + i_Y;
    seen |= 1u << (i_X * N + i_Y);
    while (top > 0) {
        const int s = stack[--top];
        ++o_Count;
        const int x = s / N, y = s % N;
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || nx[k] >= N || ny[k] < 0 || ny[k] >= N) continue;
            const int t = nx[k] * N + ny[k];
            if ((seen >> t) & 1u || i_Board.cells[size_t(t)] != i_Index) continue;
            seen |= 1u << t;
            stack[top++] = t;
        }
    }
    return seen;
}

// The cells whose rise by one would gather a group, and the equal side-by-side pairs.
void openings(const SearchBoard& i_Board, const SearchRules& i_Rules, int& o_Merges, int& o_Pairs) {
    o_Merges = o_Pairs = 0;
    const int highest = i_Board.highest();
    SearchBoard b = i_Board;
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            const int v = b.at(x, y);
            if (v < 0) continue;
            if (x + 1 < N && b.at(x + 1, y) == v) ++o_Pairs;
            if (y + 1 < N && b.at(x, y + 1) == v) ++o_Pairs;
            if (v >= highest) continue;
            b.at(x, y) = v + 1;
            int count = 0;
            groupOf(b, x, y, v + 1, count);
            if (count >= i_Rules.mergeCount) ++o_Merges;
            b.at(x, y) = v;
        }
}

double evaluate(const SearchBoard& i_Board, const SearchRules& i_Rules, int i_RootHighest) {
    int merges = 0, pairs = 0;
    openings(i_Board, i_Rules, merges, pairs);
    double value = 1000.0 * (i_Board.highest() - i_RootHighest) + 40.0 * i_Board.health + 12.0 * std::min(merges, 6) + 2.0 * pairs;
    // Out of health the game is over (a revive costs a video): worse than any board still in play.
    if (i_Board.health <= 0) value -= 10000.0;
    // A board with no merge left costs a health point a tap until a new cell brings one.
    if (merges == 0) value -= 60.0;
    return value;
}

struct Search {
    const SearchRules& rules;
    const SearchDepth& depth;
    int rootHighest;
    std::mt19937_64 draw;

    // The best expected value over the taps of i_Board, i_Taps taps deep.
    double best(const SearchBoard& i_Board, int i_Taps) {
        if (i_Board.health <= 0 || i_Taps == 0) return evaluate(i_Board, rules, rootHighest);
        double top = -1e18;
        bool any = false;
        for (int x = 0; x < N; ++x)
            for (int y = 0; y < N; ++y) {
                const double v = expected(i_Board, x, y, i_Taps, depth.laterSamples);
                if (v > -1e17) {
                    any = true;
                    top = std::max(top, v);
                }
            }
        return any ? top : evaluate(i_Board, rules, rootHighest);
    }

    // The mean value after tapping (x, y) over i_Samples draws of the new cells; -1e18 for a tap
    // the board does not take.
    double expected(const SearchBoard& i_Board, int i_X, int i_Y, int i_Taps, int i_Samples) {
        double sum = 0;
        int n = 0;
        for (int k = 0; k < i_Samples; ++k) {
            const TapResult r = ResolveTap(i_Board, i_X, i_Y, rules, draw);
            if (!r.legal) return -1e18;
            sum += best(r.board, i_Taps - 1);
            ++n;
            // A tap that merges nothing brings no new cells: one outcome.
            if (r.combo == 0) break;
        }
        return sum / n;
    }
};

}  // namespace

int SearchBoard::highest() const {
    int best = 0;
    for (int v : cells) best = std::max(best, v);
    return best;
}

TapResult ResolveTap(const SearchBoard& i_Board, int i_X, int i_Y, const SearchRules& i_Rules, std::mt19937_64& i_Draw) {
    return ResolveTap(i_Board, i_X, i_Y, i_Rules, [&](int i_Low, int i_High) { return std::uniform_int_distribution<int>(i_Low, i_High)(i_Draw); });
}

TapResult ResolveTap(const SearchBoard& i_Board, int i_X, int i_Y, const SearchRules& i_Rules,
                     const std::function<int(int i_Low, int i_High)>& i_NewCell) {
    TapResult r;
    r.board = i_Board;
    SearchBoard& b = r.board;
    if (i_X < 0 || i_X >= N || i_Y < 0 || i_Y >= N || b.at(i_X, i_Y) < 0 || b.at(i_X, i_Y) >= b.highest()) return r;
    r.legal = true;
    b.at(i_X, i_Y) += 1;
    int tapped = i_X * N + i_Y;
    while (true) {
        // Every group at once: its cells gather into the tapped cell when it is one of them, else
        // into the lowest, then leftmost, and that one rises.
        bool merged = false;
        uint32_t done = 0;
        std::array<int, N * N> next = b.cells;
        for (int x = 0; x < N; ++x)
            for (int y = 0; y < N; ++y) {
                const int s = x * N + y;
                if ((done >> s) & 1u || b.cells[size_t(s)] < 0) continue;
                int count = 0;
                const uint32_t group = groupOf(b, x, y, b.cells[size_t(s)], count);
                done |= group;
                if (count < i_Rules.mergeCount) continue;
                int target = -1;
                if (tapped >= 0 && (group >> tapped) & 1u) {
                    target = tapped;
                } else {
                    for (int ty = 0; ty < N && target < 0; ++ty)
                        for (int tx = 0; tx < N; ++tx)
                            if ((group >> (tx * N + ty)) & 1u) {
                                target = tx * N + ty;
                                break;
                            }
                }
                for (int t = 0; t < N * N; ++t)
                    if ((group >> t) & 1u) next[size_t(t)] = -1;
                next[size_t(target)] = b.cells[size_t(target)] + 1;
                merged = true;
            }
        if (merged) {
            b.cells = next;
            ++r.combo;
            if (r.combo >= 2 && b.health < i_Rules.fullHealth) ++b.health;
        }
        // Columns fall, and new cells drop into the empty slots at the top.
        bool fell = false;
        for (int x = 0; x < N; ++x) {
            int n = 0;
            for (int y = 0; y < N; ++y)
                if (const int v = b.at(x, y); v >= 0) b.at(x, n++) = v;
            if (n == N) continue;
            fell = true;
            for (int y = n; y < N; ++y) b.at(x, y) = -1;
            const int m = b.highest();
            const int hi = std::clamp(m + i_Rules.spawnMax, 0, m), lo = std::clamp(m + i_Rules.spawnMin, 0, m);
            for (int y = n; y < N; ++y) b.at(x, y) = i_NewCell(lo, hi);
        }
        if (!merged && !fell) break;
        tapped = -1;
    }
    if (r.combo == 0) b.health = std::max(0, b.health - 1);
    return r;
}

std::optional<std::pair<int, int>> ExpectimaxTap(const SearchBoard& i_Board, const SearchRules& i_Rules, uint64_t i_Seed,
                                                 const SearchDepth& i_Depth) {
    Search search{i_Rules, i_Depth, i_Board.highest(), std::mt19937_64(i_Seed)};
    std::optional<std::pair<int, int>> choice;
    double top = -1e18;
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            // Every tap is judged on the same draws of new cells (common random numbers).
            search.draw.seed(i_Seed);
            const double v = search.expected(i_Board, x, y, std::max(1, i_Depth.taps), i_Depth.firstSamples);
            if (v > top) {
                top = v;
                choice = std::make_pair(x, y);
            }
        }
    return choice;
}

}  // namespace app
