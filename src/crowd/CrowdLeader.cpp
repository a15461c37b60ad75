#include "crowd/CrowdLeader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "crowd/NeutralMan.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIText.h"

namespace ca {

void CrowdLeader::AddMan(NeutralMan& man, Ref<Object> obj) {
    _manPlaced = false;
    for (size_t i = 0; i < snakeLists.size(); ++i) {
        std::vector<Ref<Object>>& column = snakeLists[i];
        if (static_cast<int>(column.size()) >= _maxColumnAmount) continue;
        // Only column 0 can be empty: its first member follows the leader itself.
        man.JoinCrowd(_crowdMaterial, column.empty() ? ObjectRef() : column.back());
        man.ColumnNum = static_cast<int>(i);
        column.push_back(obj);
        _manPlaced = true;
        return;
    }
}

void CrowdLeader::PlaceRecruit(NeutralMan& man, Ref<Object> obj) {
    if (snakeLists.empty()) {
        snakeLists.emplace_back();
        snakeLists[_currentColumn].push_back(obj);
        man.JoinCrowd(_crowdMaterial, ObjectRef());
        man.ColumnNum = _currentColumn;
        return;
    }
    AddMan(man, obj);
    if (_manPlaced) return;
    if (snakeLists.size() < 3) {
        // A new column behind the next anchor; the anchor is its entry 0.
        auto anchor = [&](int i) {
            return i >= 0 && i < static_cast<int>(_poses.size()) ? _poses[i] : Ref<Object>();
        };
        snakeLists.emplace_back();
        man.JoinCrowd(_crowdMaterial, anchor(_currentColumn));
        ++_currentColumn;
        snakeLists.back().push_back(anchor(_currentColumn - 1));
        man.ColumnNum = _currentColumn;
        snakeLists.back().push_back(obj);
        return;
    }
    // All three columns are full: every column takes one more.
    ++_maxColumnAmount;
    AddMan(man, obj);
}

void RemoveFromList(std::vector<Ref<Object>>& list, Ref<Object> obj) {
    // A live object equals exactly the entries with its id and slot, which compare without
    // resolving every entry on the way; only a gone one needs the handles' own comparison,
    // which finds the first gone entry.
    auto same = [&](const Ref<Object>& r) { return r.SameAs(obj); };
    auto it = obj ? std::find_if(list.begin(), list.end(), same)
                  : std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

void CrowdLeader::TurnAway(Ref<Object> stickman) {
    // Each member that touches it tells the leader again; once it is doomed nothing is left
    // to do (a free stickman leaves the spawner's list before it is destroyed).
    if (!stickman || stickman->IsDestroyScheduled()) return;
    const NeutralMan* man = stickman->GetRaw<NeutralMan>();
    if (!man || man->IsParented) return;
    if (_spawner) _spawner->RemoveFreeStickman(stickman);
    GetObject().GetScene().Destroy(stickman);
}

void CrowdLeader::RemoveMember(Ref<Object> obj, int column) {
    RemoveFromList(ManGo, obj);
    if (column >= 0 && column < static_cast<int>(snakeLists.size()))
        RemoveFromList(snakeLists[column], obj);
}

void CrowdLeader::UpdateCountText() {
    if (_stickmanCount) _stickmanCount->SetText(std::to_string(ManGo.size()));
}

void CrowdLeader::UpdateCrowdMarkers() {
    if (snakeLists.empty() || snakeLists[0].empty()) return;
    if (NeutralMan* m = LastMan ? LastMan->GetRaw<NeutralMan>() : nullptr) m->CanSearch = false;
    if (NeutralMan* m = CentralMan ? CentralMan->GetRaw<NeutralMan>() : nullptr)
        m->CanSearch = false;
    const std::vector<Ref<Object>>& column = snakeLists[0];
    LastMan = column.back();
    CentralMan = column[(column.size() - 1) / 2];
    if (NeutralMan* m = LastMan ? LastMan->GetRaw<NeutralMan>() : nullptr) m->CanSearch = true;
    if (NeutralMan* m = CentralMan ? CentralMan->GetRaw<NeutralMan>() : nullptr)
        m->CanSearch = true;
}

namespace {

// FromEuler of the label's angles, kept from the last call: every leader turns its label to
// the same angles at every physics step, and FromEuler takes three sines and cosines.
Quat LabelRotation(Vec3 euler) {
    static bool known = false;
    static Vec3 lastEuler;
    static Quat lastRotation;
    if (!known || std::memcmp(&euler, &lastEuler, sizeof euler) != 0) {
        known = true;
        lastEuler = euler;
        lastRotation = FromEuler(euler);
    }
    return lastRotation;
}

}  // namespace

void CrowdLeader::OrientCountLabel() {
    if (_countHolder) _countHolder->transform.SetRotation(LabelRotation(_countHolderAngles));
}

bool CrowdLeader::ApplyRangeRule(float distance, float range) {
    if (distance <= range && !Shooted) {
        Shoot();
        Shooted = true;
        return true;
    }
    if (distance > range && Shooted) {
        StopCrowdShooting();
        Shooted = false;
        return true;
    }
    return false;
}

void CrowdLeader::ConsiderEnemy(Vec3 from, Ref<Object> candidate, Ref<Object>& best,
                                float& bestDistance) {
    if (!candidate) return;
    float d = Distance(from, candidate->transform.Position());
    if (d < bestDistance) {
        best = candidate;
        bestDistance = d;
    }
}

void CrowdLeader::ConsiderEnemyCrowd(Vec3 from, Ref<Object> leaderObject, Ref<Object>& best,
                                     float& bestDistance) {
    if (!leaderObject) return;
    ConsiderEnemy(from, leaderObject, best, bestDistance);
    if (const CrowdLeader* leader = leaderObject->GetRaw<CrowdLeader>()) {
        Ref<Object> last = leader->LastMan, central = leader->CentralMan;
        ConsiderEnemy(from, last, best, bestDistance);
        ConsiderEnemy(from, central, best, bestDistance);
    }
}

}  // namespace ca
