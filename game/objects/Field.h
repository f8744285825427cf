#pragma once
// The board: a square of 5 by 5 number cells, the merge search and the resolution of a tap into
// merge steps, falls and refills, the idle hint and the end-of-game fail animation.
//
// There is no grid array: the grid is the positions stored in the cells, and every lookup scans
// m_Cells from the front.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/objects/MergeRules.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/data/Items.h"
#include "game/frame/LevelFlowEvents.h"

namespace VN::Game::Objects {

class Cell;

// A cell slot: x is the column from the left, y the row from the bottom (5 and up: refill rows).
using CellPosition = engine::Vec2i;

class Field : public engine::Component {
public:
    enum class eState { Idle = 0, Hammer = 1, Minus = 2, Plus = 3 };

    // One group of connected equal cells, in the order the search found them (seed first).
    class MergeCellsData {
    public:
        explicit MergeCellsData(const std::vector<Cell*>& i_Cells);
        std::vector<engine::Ref<Cell>> Cells;
        // Chooses the target (the given cell if it is in the group, else the lowest then leftmost
        // cell), starts every other cell walking into it and returns it.
        Cell* StartMergeAnimation(Cell* i_MergeCell);
    };

    struct TemplatesData {
        engine::Template<VN::Game::Objects::Cell> Cell;
    };

    static inline engine::Event<> ItemActivatedListeners;
    static inline engine::Event<>& FailAnimationCompletedListeners = VarnokSDKSlim::LevelFlowEvents::FailAnimationCompleted;
    static inline engine::Event<Field*, int> InitListeners;
    static inline engine::Event<int> NewMaxCellIndexListeners;
    static inline engine::Event<> MergeStepCompletedListeners;
    static inline engine::Event<int> ComboUpdatedListeners;
    // (combo, isItem, maxMergeCount, oldMaxIndex, newMaxIndex)
    static inline engine::Event<int, bool, int, int, int>& MergeFinishedListeners = VarnokSDKSlim::LevelFlowEvents::MergeFinished;

    static constexpr int k_FieldSize = 5;

    engine::Ref<engine::GameObject> m_Root;
    engine::Ref<engine::GameObject> m_CellsParent;
    int m_InitMaxIndex = 5;
    TemplatesData m_TemplatesData;
    std::vector<engine::Ref<Cell>> m_Cells;
    bool m_IsInputWorks = true;
    // Whether the board takes taps at all (the level gives it the health check); none: always.
    std::function<bool()> m_CanTap;
    eState m_State = eState::Idle;
    engine::RoutineHandle m_StartHelpAnimationSequence;
    // The board's own numbers and coin marks: seeded once from the shared source when the board is
    // made, so the effects' draws in between (more at a higher frame rate) never change them.
    engine::RandomStream m_Random{engine::Random::nextU64()};

    bool IsInputWorks() const { return m_IsInputWorks; }
    bool canTap() const { return !m_CanTap || m_CanTap(); }
    int MaxCellIndex() const;

    // Cell centre relative to the cell container.
    static engine::Vec3 GetPosition(CellPosition i_Position);
    static engine::Vec3 GetPosition(int i_X, int i_Y) { return GetPosition(CellPosition{i_X, i_Y}); }
    static eState ItemToState(VN::Game::Data::eItem i_Item);
    static VN::Game::Data::eItem StateToItem(eState i_State);

    Cell* GetCell(CellPosition i_Position) const;
    std::vector<Cell*> GetCells(int i_Index) const;
    static bool isCellHave(const std::vector<Cell*>& i_Cells, CellPosition i_Position);
    int getCellCountInColumn(int i_PositionX) const;
    // The board's merge group from that slot (FindMerge with the configuration record).
    std::vector<Cell*> getMerge(CellPosition i_Position, int i_IndexOffset) const;
    // The board as the merge rules see it.
    MergeBoard mergeBoard() const;
    std::vector<MergeCellsData> getAllMerges() const;

    // Builds a fresh board.
    void init();
    // The cells were set from outside (the QA runner's board): announced as a fresh board is, so
    // every display of the board (the highest number) follows, and the idle hint restarts.
    void BoardReplaced();
    // Handles one tap at the current pointer position.
    void clickCallback();
    // Handles a tap on a known cell (the hit test already done).
    void tapCell(Cell* i_Cell);
    engine::Routine startTryMergeSequence(engine::Ref<Cell> i_Cell, bool i_IsItem);
    void gameResetCallback();
    void startHelpAnimation();
    void stopHelpAnimation();
    engine::Routine startHelpAnimationSequence(float i_Delay);
    // A booster icon was pressed: arms its booster when it is now active, else disarms.
    void itemIconDownCallback(VN::Game::Data::eItem i_Item, bool i_IsActive);

private:
    std::vector<Cell*> cellsAt(const std::vector<CellPosition>& i_Positions) const;

public:
    engine::Routine startActivateItemSequence(engine::Ref<Cell> i_Cell, VN::Game::Data::eItem i_Item);
    void startFailAnimationCallback();
    engine::Routine failAnimationSequence();

    // The cell whose tap area holds the world point, or none.
    Cell* cellAtWorldPoint(engine::Vec2 i_World) const;
    // Live cells (destroyed entries skipped), in list order.
    std::vector<Cell*> presentCells() const;

protected:
    void onEnable() override;

private:
    bool anyCellAnimation() const;
    engine::Routine settleWait();
    void removeCell(Cell* i_Cell);
};

}  // namespace VN::Game::Objects
