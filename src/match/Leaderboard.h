#pragma once
// The live ranking of the leaders of an arena match by crowd size. Row 0 is the player's
// leader, rows 1 and on the bots of `_bots` (four rows at least, more for a scene that gives
// more rows); every frame each row moves to the slot
// of its rank (slot k is where row k stands in the scene) and shows its count. After a
// kill the match manager asks it to tidy up: a little later the rows of bots whose objects
// are gone leave the board, and so does one rank-number panel.
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class CrowdLeader;
class UIElement;
class UIText;

class Leaderboard : public BehaviourOf<Leaderboard> {
public:
    static constexpr const char* kClass = "Leaderboard";
    static constexpr int kRows = 4;  // the board has at least this many rows
    static constexpr int kRemoved = -1;  // the count of a row that has left the board
    // Game seconds from a kill to the tidy-up: a dead bot's object goes 2 s after its
    // death, so by then it is gone.
    static constexpr double kRowRemovalDelay = 2.1;

    std::vector<Ref<Object>> TopIcons;  // the rows; an entry is cleared once its row is gone
    std::vector<int> counts;            // each row's crowd size, -1 once removed
    std::vector<Ref<Object>> NumPans;   // the rank-number panels; each kill takes the last

    void FirstUpdate() override;
    void Frame() override;

    // Starts the delayed tidy-up after a kill.
    void ScheduleRowRemoval();

    // The row standing in each slot after the last ranking, -1 for an empty slot.
    int RowInSlot(int slot) const;

    void Fields(FieldVisitor& v) override;

private:
    void RecordSlotPositions();
    void RefreshCounts();
    void Rank();
    void RefreshCountTexts();
    Routine RowRemovalRoutine();

    int Rows() const { return static_cast<int>(TopIcons.size()); }

    std::vector<Ref<Object>> _bots;  // the bot leaders of rows 1 and on

    // Found before the first update, one entry per row.
    std::vector<Ref<UIText>> _countTexts;
    std::vector<Vec3> _slotPositions;
    std::vector<Ref<UIElement>> _rowRects;
    Ref<CrowdLeader> _player;
    std::vector<int> _ranking;  // row index by rank
};

}  // namespace ca
