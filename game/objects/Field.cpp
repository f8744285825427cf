/*
 * Builds and runs the number board, from the random fill through taps, boosters, merges, falls and
 * refills to the fail animation. A click becomes a world point, then a cell, and tapCell either
 * spends the armed booster on that cell or raises its index by one. Both paths lead to
 * startTryMergeSequence, which repeats merge, fall and refill until a pass finds nothing to do.
 * These sequences clear m_IsInputWorks to turn taps away, and m_State holds the armed booster
 * between the icon press and the tap. Steps are kept apart by polling the cells' animations frame
 * by frame.
 */
#include "game/objects/Field.h"

#include <algorithm>

#include "engine/core/Saturating.h"
#include "engine/core/Random.h"
#include "engine/display/Camera.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/objects/Cell.h"
#include "game/frame/inputs/ButtonInputBase.h"
#include "game/frame/StorageManager.h"

namespace VN::Game::Objects {

using engine::Ref;
using engine::Routine;
using VarnokSDKSlim::GameConfig;

namespace {
const VarnokSDKSlim::SettingsData& settings() { return GameConfig::Instance()->Settings; }
}  // namespace

// ------------------------------------------------------------------------------ MergeCellsData

Field::MergeCellsData::MergeCellsData(const std::vector<Cell*>& i_Cells) {
    Cells.reserve(i_Cells.size());
    for (Cell* c : i_Cells) Cells.emplace_back(c);
}

// Entries whose cell is gone are skipped, and a group with no live cell gives nullptr, so callers
// must accept a missing target.
Cell* Field::MergeCellsData::StartMergeAnimation(Cell* i_MergeCell) {
    std::vector<Cell*> cells;
    for (auto& r : Cells)
        if (Cell* c = r.get()) cells.push_back(c);
    if (cells.empty()) return nullptr;
    Cell* target = nullptr;
    // The wanted cell is matched by position: it becomes the target only when a live member of
    // this group stands in its slot.
    if (i_MergeCell && !i_MergeCell->isDestroyed())
        for (Cell* c : cells)
            if (c->Position() == i_MergeCell->Position()) {
                target = i_MergeCell;
                break;
            }
    // Otherwise the lowest row wins, then the leftmost column: from (2,1), (1,1) and (0,3) the
    // target is (1,1).
    if (!target) {
        target = cells.front();
        for (Cell* c : cells) {
            const CellPosition p = c->Position(), t = target->Position();
            if (p.y < t.y || (p.y == t.y && p.x < t.x)) target = c;
        }
    }
    const CellPosition targetPosition = target->Position();
    for (Cell* c : cells)
        if (c->Position() != targetPosition) c->StartMergeAnimation(Cells, targetPosition);
    return target;
}

// -------------------------------------------------------------------------------------- Field

engine::Vec3 Field::GetPosition(CellPosition i_Position) {
    // Taking off two steps puts column 2 and row 2 at 0: with spacing d, slot 0 lies at -2d, slot
    // 4 at +2d and refill row 5 at +3d. The 2 is half of k_FieldSize - 1 and has to change with
    // it.
    const float d = settings().CellDeltaPosition;
    return {d * i_Position.x - 2 * d, d * i_Position.y - 2 * d, 0};
}

// Values 0, 1 and 2 give Plus, Minus and Hammer; anything else gives Idle, which means that no
// booster is armed.
Field::eState Field::ItemToState(VN::Game::Data::eItem i_Item) {
    const int item = static_cast<int>(i_Item);
    if (item >= 0 && item <= 2) return static_cast<eState>(3 - item);
    return eState::Idle;
}

// The names cross here: state Plus yields eItem::Minus and state Minus yields eItem::Add. This
// mapping and ItemToState must undo each other, or the item spent in tapCell is not the one that
// was armed.
VN::Game::Data::eItem Field::StateToItem(eState i_State) {
    using VN::Game::Data::eItem;
    switch (i_State) {
        case eState::Plus: return eItem::Minus;
        case eState::Minus: return eItem::Add;
        // Idle would end up here as well, so tapCell rules it out before asking.
        default: return eItem::Remove;
    }
}

// The result is a snapshot of raw pointers, so take a new one after each co_await, when cells may
// have been destroyed.
std::vector<Cell*> Field::presentCells() const {
    std::vector<Cell*> out;
    out.reserve(m_Cells.size());
    for (auto& r : m_Cells)
        if (Cell* c = r.get()) out.push_back(c);
    return out;
}

Cell* Field::GetCell(CellPosition i_Position) const {
    for (auto& r : m_Cells)
        if (Cell* c = r.get(); c && c->Position() == i_Position) return c;
    return nullptr;
}

std::vector<Cell*> Field::GetCells(int i_Index) const {
    std::vector<Cell*> out;
    for (auto& r : m_Cells)
        if (Cell* c = r.get(); c && c->Index() == i_Index) out.push_back(c);
    return out;
}

bool Field::isCellHave(const std::vector<Cell*>& i_Cells, CellPosition i_Position) {
    return std::any_of(i_Cells.begin(), i_Cells.end(), [&](Cell* c) { return c->Position() == i_Position; });
}

int Field::getCellCountInColumn(int i_PositionX) const {
    int n = 0;
    for (auto& r : m_Cells)
        if (Cell* c = r.get(); c && c->Position().x == i_PositionX) ++n;
    return n;
}

// An empty board gives 0, the same as a board of zeros.
int Field::MaxCellIndex() const {
    int best = 0;
    for (auto& r : m_Cells)
        if (Cell* c = r.get()) best = std::max(best, c->Index());
    return best;
}

// Cells go in by list order, so when two share a slot the first one counts, just as in GetCell.
MergeBoard Field::mergeBoard() const {
    MergeBoard board;
    for (auto& r : m_Cells)
        if (Cell* c = r.get()) board.Set(c->Position(), c->Index());
    return board;
}

std::vector<Cell*> Field::getMerge(CellPosition i_Position, int i_IndexOffset) const { return cellsAt(FindMerge(mergeBoard(), i_Position, i_IndexOffset, settings())); }

// Keeps the order of the positions. Each position must hold a live cell, or the result contains a
// null; the callers pass slots found on a board built from these same cells.
std::vector<Cell*> Field::cellsAt(const std::vector<CellPosition>& i_Positions) const {
    std::vector<Cell*> cells;
    cells.reserve(i_Positions.size());
    for (const CellPosition& p : i_Positions) cells.push_back(GetCell(p));
    return cells;
}

// Searches from every slot, column by column from the bottom left, with offset 0, so that each
// group holds cells of one index. The groups do not share cells.
std::vector<Field::MergeCellsData> Field::getAllMerges() const {
    std::vector<MergeCellsData> result;
    const MergeBoard board = mergeBoard();
    // A slot of a group already found would find that group again.
    std::vector<CellPosition> covered;
    for (int x = 0; x < k_FieldSize; ++x)
        for (int y = 0; y < k_FieldSize; ++y) {
            if (std::find(covered.begin(), covered.end(), CellPosition{x, y}) != covered.end()) continue;
            const std::vector<CellPosition> found = FindMerge(board, {x, y}, 0, settings());
            // Only groups that reached the merge size are recorded, because FindMerge returns
            // nothing for smaller ones.
            covered.insert(covered.end(), found.begin(), found.end());
            std::vector<Cell*> g = cellsAt(found);
            if (g.empty()) continue;
            const bool known = std::any_of(result.begin(), result.end(), [&](const MergeCellsData& m) {
                Cell* first = m.Cells.front().get();
                return first && isCellHave(g, first->Position());
            });
            if (!known) result.emplace_back(g);
        }
    return result;
}

// Fills all 25 slots at random, then changes single cells to break up groups that would merge at
// once. The listeners are told last, so they receive the highest index of the final board.
void Field::init() {
    m_Cells.clear();
    if (auto* parent = m_CellsParent.get()) {
        auto children = parent->transform().children();
        for (engine::GameObject* child : children) engine::destroy(child);
    }
    for (int x = 0; x < k_FieldSize; ++x)
        for (int y = 0; y < k_FieldSize; ++y) {
            Cell* cell = m_TemplatesData.Cell(m_CellsParent.get());
            cell->transform().setLocalPosition(GetPosition(x, y));
            cell->transform().setLocalRotation(0);
            // The upper end of range is excluded, so the default m_InitMaxIndex of 5 gives indices
            // 0 to 4. The index is drawn before the coin mark; swapping the draws would change the
            // board that a given seed produces.
            const int index = m_Random.range(0, m_InitMaxIndex);
            cell->Init(index, settings().CellCoinChance.Value(m_Random), {x, y});
            m_Cells.emplace_back(cell);
        }
    // Each pass changes one random cell of one random group. The new index can complete another
    // group, so the whole board is searched again; after 40 passes the board is kept as it stands.
    for (int pass = 0; pass < 40; ++pass) {
        auto merges = getAllMerges();
        if (merges.empty()) break;
        auto& group = merges[static_cast<size_t>(m_Random.range(0, static_cast<int>(merges.size())))];
        Cell* cell = group.Cells[static_cast<size_t>(m_Random.range(0, static_cast<int>(group.Cells.size())))].get();
        if (!cell) continue;
        // The replacement is drawn from the other start indices: a cell with 2 picks from 0, 1, 3
        // and 4. With m_InitMaxIndex at 1 there is no other index and the cell stays as it is.
        std::vector<int> others;
        for (int i = 0; i < m_InitMaxIndex; ++i)
            if (i != cell->Index()) others.push_back(i);
        if (!others.empty())
            cell->Init(others[static_cast<size_t>(m_Random.range(0, static_cast<int>(others.size())))], cell->IsCoin(), cell->Position());
    }
    InitListeners.raise(this, MaxCellIndex());
}

void Field::BoardReplaced() {
    InitListeners.raise(this, MaxCellIndex());
    startHelpAnimation();
}

Cell* Field::cellAtWorldPoint(engine::Vec2 i_World) const {
    for (auto& r : m_Cells)
        if (Cell* c = r.get(); c && c->IsButtonAt(i_World)) return c;
    return nullptr;
}

// The input checks come first to spare the hit test; tapCell repeats them because it can also be
// called directly.
void Field::clickCallback() {
    if (!m_IsInputWorks || !canTap()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vec3 world = camera->screenToWorld(VN::Game::UI::Inputs::ButtonInputBase::PointerPosition());
    Cell* cell = cellAtWorldPoint(world.xy());
    if (!cell) return;
    tapCell(cell);
}

void Field::tapCell(Cell* i_Cell) {
    if (!m_IsInputWorks || !canTap() || !i_Cell) return;
    if (m_State != eState::Idle) {
        const VN::Game::Data::eItem item = StateToItem(m_State);
        // A booster that does not work on this cell stays armed and is not spent, so the player
        // can tap another one.
        if (!i_Cell->IsItemWorks(item, MaxCellIndex())) return;
        VarnokSDKSlim::StorageManager::Instance()->AddItem(item, -1);
        i_Cell->ActivateItem(item);
        for (Cell* c : presentCells()) c->ClearItems();
        // Disarmed before the sequence starts, so the next tap counts as a plain one.
        m_State = eState::Idle;
        ItemActivatedListeners.raise();
        startRoutine(startActivateItemSequence(Ref<Cell>(i_Cell), item));
        return;
    }
    // The highest index on the board cannot be tapped up: with a maximum of 7, a 7 refuses and a 6
    // becomes 7. A plain tap therefore does not create a new maximum.
    if (i_Cell->Index() >= MaxCellIndex()) {
        i_Cell->StartWrongClickAnimation();
        return;
    }
    stopHelpAnimation();
    // The index must rise before the sequence starts, since the merge search reads it from the
    // cell.
    i_Cell->SetIndex(i_Cell->Index() + 1);
    i_Cell->StartClickAnimation();
    startRoutine(startTryMergeSequence(Ref<Cell>(i_Cell), false));
}

bool Field::anyCellAnimation() const {
    for (auto& r : m_Cells)
        if (Cell* c = r.get(); c && c->IsAnimation()) return true;
    return false;
}

// The animation state is read before the frame wait, so even a still board costs one frame, and a
// busy one is left a frame after the first check that finds it still.
Routine Field::settleWait() {
    while (true) {
        const bool busy = anyCellAnimation();
        co_await engine::NextFrame{};
        if (!busy) break;
    }
}

// i_Cell must not be null. The list entry goes first, so that later scans of m_Cells no longer
// meet the cell. As this erases from m_Cells, do not call it from a loop over that list.
void Field::removeCell(Cell* i_Cell) {
    auto it = std::find_if(m_Cells.begin(), m_Cells.end(), [&](const Ref<Cell>& r) { return r.get() == i_Cell; });
    if (it != m_Cells.end()) m_Cells.erase(it);
    engine::destroy(&i_Cell->gameObject());
}

// Resolves the board after a tap or a booster. Each pass merges all groups found, closes the gaps,
// refills the columns and waits for the cells to settle; the loop ends after a pass with neither a
// merge nor a fall. i_Cell is the preferred merge target and may be null.
Routine Field::startTryMergeSequence(Ref<Cell> i_Cell, bool i_IsItem) {
    m_IsInputWorks = false;
    int combo = 0;
    int oldMaxIndex = MaxCellIndex();
    // This copy keeps the starting maximum for the final event, while oldMaxIndex follows each new
    // maximum. If the maximum goes from 6 to 7 to 8 in two steps, 7 and 8 are announced and the
    // final event carries 6 and 8.
    const int oldMaxIndexInStartMerge = oldMaxIndex;
    int maxMergeCount = 0;
    while (true) {
        bool haveMerge = false;
        std::vector<MergeCellsData> allMerges = getAllMerges();
        for (auto& g : allMerges) maxMergeCount = std::max(maxMergeCount, static_cast<int>(g.Cells.size()));
        if (!allMerges.empty()) {
            // Runs parallel to allMerges: entry k is the target of group k, so both lists must be
            // erased together.
            std::vector<Ref<Cell>> mergeCells;
            for (auto& g : allMerges) mergeCells.emplace_back(g.StartMergeAnimation(i_Cell.get()));
            haveMerge = true;
            // Groups finish independently: once no cell of a group is moving, its walkers are
            // removed and its target steps up, while the other groups go on.
            while (true) {
                for (size_t k = 0; k < allMerges.size();) {
                    auto& group = allMerges[k];
                    const bool moving = std::any_of(group.Cells.begin(), group.Cells.end(), [](const Ref<Cell>& r) {
                        Cell* c = r.get();
                        return c && c->IsAnimation();
                    });
                    if (moving) {
                        ++k;
                        continue;
                    }
                    Cell* target = mergeCells[k].get();
                    // Walkers are told from the target by position, so a walker has to keep its
                    // own slot until it is removed here. Without a target, all live cells of the
                    // group go.
                    for (auto& r : group.Cells)
                        if (Cell* c = r.get(); c && (!target || c->Position() != target->Position())) removeCell(c);
                    if (target) target->StartMergeIndexUpAnimation();
                    // k is not advanced, because the next group moves into this place.
                    allMerges.erase(allMerges.begin() + static_cast<long>(k));
                    mergeCells.erase(mergeCells.begin() + static_cast<long>(k));
                }
                if (allMerges.empty()) break;
                co_await engine::NextFrame{};
            }
            MergeStepCompletedListeners.raise();
            co_await settleWait();
            // Counts merge steps, not groups: two groups merging in the same pass add one.
            ++combo;
            ComboUpdatedListeners.raise(combo);
            if (MaxCellIndex() > oldMaxIndex) {
                oldMaxIndex = MaxCellIndex();
                NewMaxCellIndexListeners.raise(MaxCellIndex());
            }
        }

        // A column with fewer than five cells has a gap, left by a merge or by a removed cell.
        bool haveFall = false;
        for (int x = 0; x < k_FieldSize; ++x)
            if (getCellCountInColumn(x) < k_FieldSize) haveFall = true;
        if (haveFall) {
            // Rows are read upward, and n is the next free row. With cells in rows 0, 2 and 4 they
            // end in rows 0, 1 and 2, and two refills start in rows 5 and 6 and drop to 3 and 4. A
            // full column reaches n = 5 and gets no refill.
            for (int x = 0; x < k_FieldSize; ++x) {
                int n = 0;
                for (int y = 0; y < k_FieldSize; ++y)
                    if (Cell* c = GetCell({x, y})) {
                        if (n != y) c->StartFallAnimation({x, n});
                        ++n;
                    }
                const int m = MaxCellIndex();
                // Refill indices lie relative to the current maximum and are clamped to 0..m, so a
                // refill does not raise the maximum. With m = 3 and a range of -5 to -1, hi is 2
                // and lo goes from -2 up to 0.
                const int hi = std::clamp(engine::saturatingAdd(m, settings().FallSpawnRange.Max), 0, m);
                const int lo = std::clamp(engine::saturatingAdd(m, settings().FallSpawnRange.Min), 0, m);
                for (int k = 0; n + k <= k_FieldSize - 1; ++k) {
                    Cell* cell = m_TemplatesData.Cell(m_CellsParent.get());
                    cell->transform().setLocalPosition(GetPosition(x, k_FieldSize + k));
                    cell->transform().setLocalRotation(0);
                    // Two draws, so their order is spelled out: argument order differs between compilers.
                    const bool coin = settings().CellCoinChance.Value(m_Random);
                    const int index = m_Random.rangeInclusive(lo, hi);
                    cell->Init(index, coin, {x, k_FieldSize + k});
                    // The refill must be in the list before the wait below, since settleWait looks
                    // only at cells in m_Cells.
                    m_Cells.emplace_back(cell);
                    cell->StartSpawnFallAnimation({x, n + k});
                }
            }
        }
        co_await settleWait();
        if (!haveMerge && !haveFall) break;
        // The tapped cell attracts only the first pass; merges that follow from falls use the
        // lowest, leftmost cell.
        i_Cell = nullptr;
    }
    // Raised while taps are still blocked, so the listeners run before the next move. combo is 0
    // when nothing merged.
    MergeFinishedListeners.raise(combo, i_IsItem, maxMergeCount, oldMaxIndexInStartMerge, MaxCellIndex());
    m_IsInputWorks = true;
    startHelpAnimation();
}

void Field::gameResetCallback() {
    if (auto* root = m_Root.get()) root->setActive(true);
    // Routines must stop before init destroys the cells they work on. A stopped sequence does not
    // reach its own last lines, so the input flag and the state are set back by hand below.
    stopAllRoutines();
    m_StartHelpAnimationSequence = {};
    m_IsInputWorks = true;
    m_State = eState::Idle;
    init();
    startHelpAnimation();
}

void Field::startHelpAnimation() {
    // Dropping the earlier hint first restarts the delay and keeps two hints from running side by
    // side.
    stopHelpAnimation();
    if (!gameObject().activeInHierarchy()) return;
    m_StartHelpAnimationSequence = startRoutine(startHelpAnimationSequence(GameConfig::Instance()->GamePlay.DelayToStartTipPulse));
}

void Field::stopHelpAnimation() {
    stopRoutine(m_StartHelpAnimationSequence);
    for (Cell* c : presentCells()) c->StopHelpAnimation();
}

// Picks a cell that one tap would merge. Offset 1 looks for neighbours one higher: a 2 beside two
// connected 3s forms a group of three, enough when MergeCount is 3. A delay of 0 or less skips the
// wait.
Routine Field::startHelpAnimationSequence(float i_Delay) {
    if (i_Delay > 0) co_await engine::Seconds{i_Delay};
    std::vector<Cell*> candidates;
    for (Cell* c : presentCells())
        if (!getMerge(c->Position(), 1).empty()) candidates.push_back(c);
    // Uses the shared random source instead of m_Random, so that hints do not shift the numbers
    // drawn for the board.
    if (!candidates.empty()) candidates[static_cast<size_t>(engine::Random::range(0, static_cast<int>(candidates.size())))]->StartHelpAnimation();
}

// Arming only sets the state and marks the cells; the item is taken from storage later, when
// tapCell finds a cell it works on.
void Field::itemIconDownCallback(VN::Game::Data::eItem i_Item, bool i_IsActive) {
    if (i_IsActive) {
        stopHelpAnimation();
        m_State = ItemToState(i_Item);
        const int max = MaxCellIndex();
        for (Cell* c : presentCells()) c->ActivateItemGraphic(i_Item, max);
    } else {
        startHelpAnimation();
        m_State = eState::Idle;
        for (Cell* c : presentCells()) c->ClearItems();
    }
}

Routine Field::startActivateItemSequence(Ref<Cell> i_Cell, VN::Game::Data::eItem i_Item) {
    m_IsInputWorks = false;
    // Lets the booster's animation finish before the cell is removed or the merge search begins.
    co_await settleWait();
    if (Cell* cell = i_Cell.get(); cell && i_Item == VN::Game::Data::eItem::Remove) removeCell(cell);
    // No cell is preferred as target here. A removed cell leaves a gap that the first pass fills,
    // and the nested sequence opens the input again at its end.
    co_await startTryMergeSequence(nullptr, true);
}

void Field::startFailAnimationCallback() {
    if (auto* root = m_Root.get()) root->setActive(true);
    startRoutine(failAnimationSequence());
}

// Plays the cells in waves by index, from 0 up to the maximum, with equal cells together; an index
// with no cell still takes a frame. The input is left blocked at the end, and gameResetCallback
// opens it again.
Routine Field::failAnimationSequence() {
    m_IsInputWorks = false;
    const int m = MaxCellIndex();
    for (int i = 0; i <= m; ++i) {
        for (Cell* c : presentCells())
            if (c->Index() == i) c->StartFailAnimation();
        co_await engine::NextFrame{};
        while (anyCellAnimation()) co_await engine::NextFrame{};
    }
    FailAnimationCompletedListeners.raise();
}

void Field::onEnable() {
    gameResetCallback();
    m_Connections += VN::Game::UI::Inputs::ButtonInputBase::ClickListeners.connect([this] { clickCallback(); });
    m_Connections += VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.connect([this] { gameResetCallback(); });
    m_Connections += VarnokSDKSlim::GameManager::StartFailAnimationListeners.connect([this] { startFailAnimationCallback(); });
}

}  // namespace VN::Game::Objects
