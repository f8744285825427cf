// The skilled player's model of the board against the board itself: a tap resolves in the model
// exactly as the game resolves it (merges, their targets, cascades, falls and health; the refills
// drawn from a copy of the board's own random source), and the search takes the one tap that
// keeps the game going.
#include <random>
#include <vector>

#include "app/SimulatedSearch.h"
#include "tests/game/GameFixture.h"

namespace {

using VN::Game::Managers::HealthManager;

class SearchModelTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_Rules.mergeCount = settings().MergeCount;
        m_Rules.spawnMin = settings().FallSpawnRange.Min;
        m_Rules.spawnMax = settings().FallSpawnRange.Max;
        m_Rules.fullHealth = VarnokSDKSlim::GameConfig::Instance()->GamePlay.Health;
    }
    static VarnokSDKSlim::SettingsData& settings() { return VarnokSDKSlim::GameConfig::Instance()->Settings; }

    app::SearchBoard modelOfBoard() {
        app::SearchBoard b;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) b.at(x, y) = cell(x, y) ? cell(x, y)->Index() : -1;
        b.health = HealthManager::Instance()->Health();
        return b;
    }
    // Shown numbers, rows from the top, as the fixture's board() gives them.
    static std::vector<int> shown(const app::SearchBoard& i_Board) {
        std::vector<int> out;
        for (int row = 0; row < 5; ++row)
            for (int x = 0; x < 5; ++x) out.push_back(i_Board.at(x, 4 - row) + 1);
        return out;
    }

    app::SearchRules m_Rules;
};

TEST_F(SearchModelTest, ATapResolvesAsTheBoardResolvesIt) {
    std::mt19937_64 random(5);
    int merged = 0, cascades = 0, wrong = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Few numbers every other round, so that groups and cascades are common; many in between,
        // so that taps merge nothing too.
        const int numbers = round % 2 ? 12 : 4;
        std::vector<int> start(25);
        for (int& v : start) v = std::uniform_int_distribution<int>(1, numbers)(random);
        start[size_t(std::uniform_int_distribution<int>(0, 24)(random))] = numbers + 2;
        setBoard(start);
        HealthManager::Instance()->SetHealth(std::uniform_int_distribution<int>(2, m_Rules.fullHealth)(random));
        const app::SearchBoard before = modelOfBoard();
        int x = 0, y = 0;
        do {
            x = std::uniform_int_distribution<int>(0, 4)(random);
            y = std::uniform_int_distribution<int>(0, 4)(random);
        } while (before.at(x, y) >= before.highest());
        // Each new cell draws its coin mark, then its number, from the board's own source.
        engine::RandomStream source = field().m_Random;
        const app::TapResult predicted = app::ResolveTap(before, x, y, m_Rules, [&](int i_Low, int i_High) {
            settings().CellCoinChance.Value(source);
            return source.rangeInclusive(i_Low, i_High);
        });
        ASSERT_TRUE(predicted.legal);
        tap(x, y);
        rest();
        EXPECT_EQ(board(), shown(predicted.board)) << "tap " << x << "," << y << " combo " << predicted.combo;
        EXPECT_EQ(HealthManager::Instance()->Health(), predicted.board.health);
        merged += predicted.combo > 0;
        cascades += predicted.combo > 1;
        wrong += predicted.combo == 0;
    }
    // The cases that matter all came up.
    EXPECT_GT(merged, 5);
    EXPECT_GT(cascades, 2);
    EXPECT_GT(wrong, 5);

    // The highest number does not rise.
    std::mt19937_64 draws(1);
    const app::SearchBoard b = modelOfBoard();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            if (b.at(x, y) == b.highest()) {
                EXPECT_FALSE(app::ResolveTap(b, x, y, m_Rules, draws).legal);
            }
}

// One health point left and a single tap that merges: the search takes it.
TEST_F(SearchModelTest, TheSearchTakesTheOnlyTapThatKeepsTheGameGoing) {
    app::SearchBoard b;
    // Each number is one below the one above it and five from its side neighbours: a tap makes a pair at most.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) b.at(x, y) = 5 * x + y;
    b.at(1, 0) = b.at(2, 0) = 30;
    b.at(0, 0) = 29;
    b.health = 1;
    for (uint64_t seed : {1u, 2u, 3u}) {
        const auto tap = app::ExpectimaxTap(b, m_Rules, seed);
        ASSERT_TRUE(tap.has_value());
        EXPECT_EQ(*tap, std::make_pair(0, 0));
    }
}

}  // namespace
