#pragma once
// The game's bridge to the cash-out client. Until the client is connected the cash feature is
// inactive: IsWork() is false and no amount is ever offered, so cash screens and offers are skipped.
#include <optional>

namespace VarnokSDKSlim::Tamro {

enum class PPEntries { PassLevel = 0, FreePP = 1, CountTime = 2, LevelUp = 3, Combo = 4, FlyPP = 5, DailyClaim = 6, Gocha = 7, Progresspp = 8, Task = 9 };

class PPResult {
public:
    PPResult() = default;
    PPResult(int i_CashCollectAmount, bool i_IsFree) : CashCollectAmount(i_CashCollectAmount), IsFree(i_IsFree) {}
    void Reset() {
        CashCollectAmount = -1;
        IsFree = false;
    }
    int CashCollectAmount = -1;  // cents; -1: no amount
    bool IsFree = false;
};

class PPWrapper {
public:
    // Whether the cash feature is active.
    static bool IsWork() { return false; }
    // The amount offered at a reward moment; none while the feature is inactive.
    static std::optional<PPResult> GetCashCollectValue(PPEntries) { return std::nullopt; }
};

}  // namespace VarnokSDKSlim::Tamro
