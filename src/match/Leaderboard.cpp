#include "match/Leaderboard.h"

#include <algorithm>
#include <string>

#include "crowd/CrowdLeader.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIText.h"

namespace ca {

void Leaderboard::FirstUpdate() {
    // The board has four rows at least whatever the scene gave it; missing entries stay empty.
    const int rows = std::max<int>(kRows, static_cast<int>(TopIcons.size()));
    TopIcons.resize(rows);
    counts.resize(rows, 0);
    _bots.resize(rows - 1);
    _countTexts.resize(rows);
    _slotPositions.resize(rows, Vec3(0));
    _rowRects.resize(rows);
    _ranking.resize(rows);
    for (int i = 0; i < rows; ++i) _ranking[i] = i;
    for (int i = 0; i < rows; ++i)
        if (TopIcons[i]) _countTexts[i] = TopIcons[i]->GetInChildren<UIText>();
    _player = CrowdLeader::FindPlayer(GetObject().GetScene());
    RecordSlotPositions();
    RefreshCounts();
}

void Leaderboard::RecordSlotPositions() {
    for (int i = 0; i < Rows(); ++i) {
        _rowRects[i] = TopIcons[i] ? TopIcons[i]->Get<UIElement>() : Ref<UIElement>();
        if (_rowRects[i]) {
            Vec2 p = _rowRects[i]->anchoredPosition;
            _slotPositions[i] = Vec3(p.x, p.y, 0);
        }
    }
}

void Leaderboard::Frame() {
    RefreshCounts();
    Rank();
    RefreshCountTexts();
}

void Leaderboard::RefreshCounts() {
    if (_player) counts[0] = static_cast<int>(_player->ManGo.size());
    // A bot whose object is gone keeps its last count until its row is removed.
    for (int k = 0; k + 1 < Rows(); ++k)
        if (_bots[k])
            if (Ref<CrowdLeader> bot = _bots[k]->Get<CrowdLeader>())
                counts[k + 1] = static_cast<int>(bot->ManGo.size());
}

void Leaderboard::Rank() {
    // Insertion sort by count, largest first: stable, so on equal counts the lower row
    // (the player's first) keeps the better slot, and it needs no memory for a few rows.
    const int rows = Rows();
    for (int i = 0; i < rows; ++i) _ranking[i] = i;
    for (int i = 1; i < rows; ++i) {
        int row = _ranking[i], j = i;
        for (; j > 0 && counts[_ranking[j - 1]] < counts[row]; --j) _ranking[j] = _ranking[j - 1];
        _ranking[j] = row;
    }
    // A removed row (-1) sorts last and has no element any more, so the others close up.
    for (int r = 0; r < rows; ++r) {
        int row = _ranking[r];
        if (_rowRects[row])
            _rowRects[row]->anchoredPosition = Vec2(_slotPositions[r].x, _slotPositions[r].y);
    }
}

void Leaderboard::RefreshCountTexts() {
    for (int i = 0; i < Rows(); ++i) {
        if (!TopIcons[i] || !_countTexts[i]) continue;
        // Written only on a change; a short number fits the label's own buffer anyway.
        std::string text = std::to_string(counts[i]);
        if (_countTexts[i]->text != text) _countTexts[i]->SetText(std::move(text));
    }
}

int Leaderboard::RowInSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_ranking.size())) return -1;
    int row = _ranking[slot];
    return _rowRects[row] ? row : -1;
}

void Leaderboard::ScheduleRowRemoval() {
    RowRemovalRoutine();
}

Routine Leaderboard::RowRemovalRoutine() {
    co_await Seconds(kRowRemovalDelay);
    Scene& scene = GetObject().GetScene();
    // Every gone bot's row goes, so two kills in one frame are tidied by the first run.
    for (int k = 0; k + 1 < Rows(); ++k) {
        if (!_bots[k] && TopIcons[k + 1]) {
            scene.Destroy(TopIcons[k + 1]);
            counts[k + 1] = kRemoved;
            TopIcons[k + 1].Reset();
        }
    }
    // One rank number fewer for every kill notice; an empty list has nothing left to take.
    if (!NumPans.empty()) {
        scene.Destroy(NumPans.back());
        NumPans.pop_back();
    }
}

void Leaderboard::Fields(FieldVisitor& v) {
    v.Field("TopIcons", TopIcons);
    v.Field("counts", counts);
    v.Field("_bots", _bots);
    v.Field("NumPans", NumPans);
}

}  // namespace ca
