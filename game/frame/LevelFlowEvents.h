#pragma once
// The events of the board and of the out-of-moves banner that the level flow acts on. They live
// here, under the board and the screens, so the flow hears them without knowing either; the board
// and the banner raise them under their own names (Field::MergeFinishedListeners,
// Field::FailAnimationCompletedListeners, NoTimesLeft::AnimationCompletedListeners).
#include "engine/core/Event.h"

namespace VarnokSDKSlim {

struct LevelFlowEvents {
    // The board is at rest after a tap: (combo, isItem, maxMergeCount, oldMaxIndex, newMaxIndex).
    static inline engine::Event<int, bool, int, int, int> MergeFinished;
    // The board's fail animation has cleared every cell.
    static inline engine::Event<> FailAnimationCompleted;
    // The out-of-moves banner has played out.
    static inline engine::Event<> NoTimesLeftAnimationCompleted;
};

}  // namespace VarnokSDKSlim
