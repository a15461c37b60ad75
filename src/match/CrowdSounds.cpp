/*
 * Listens to the roster's crowd events and plays a sound for each, at full volume for the player's
 * crowd and at kBotVolume for a bot's. FirstUpdate looks up the sounds, subscribes and finds the
 * manager, whose win panel Frame then watches.
 */
#include "match/CrowdSounds.h"

#include "crowd/CrowdLeader.h"
#include "crowd/Roster.h"
#include "match/GameManager.h"
#include "platform/Engine.h"

namespace ca {

void CrowdSounds::FirstUpdate() {
    Engine& e = GetEngine();
    recruit_ = e.audio.Find("recruit");
    pickup_ = e.audio.Find("pickup");
    hit_ = e.audio.Find("hit");
    death_ = e.audio.Find("death");
    Scene& scene = GetObject().GetScene();
    if (Ref<Roster> roster = scene.FindFirst<Roster>()) roster->Subscribe(Self<CrowdSounds>());
    manager_ = scene.FindFirst<GameManager>();
}

// The win is the win panel coming up.
void CrowdSounds::Frame() {
    if (!manager_) return;
    Ref<Object> win = manager_->WinPanel();
    const bool shown = win && win->Active();
    Engine& e = GetEngine();
    // Only the change from hidden to shown buzzes. It is timed in real seconds, as the manager
    // stops game time when the panel appears.
    if (shown && !winShown_) e.haptics.Vibrate(Haptics::kLong, e.clock.RealTime());
    winShown_ = shown;
}

void CrowdSounds::PlayAt(int sound, const CrowdLeader& leader, Vec3 at) {
    GetEngine().audio.Play(sound, at, leader.IsPlayer() ? 1.0f : kBotVolume);
}

void CrowdSounds::Recruited(CrowdLeader& leader, Ref<Object> recruit) {
    // With no recruit object to place it, the sound comes from the leader.
    PlayAt(recruit_, leader,
           recruit ? recruit->transform.Position() : leader.GetTransform().Position());
}

void CrowdSounds::WeaponTaken(CrowdLeader& leader, int) {
    PlayAt(pickup_, leader, leader.GetTransform().Position());
}

// Shared by member and leader hits, so both sound and feel the same.
void CrowdSounds::Hit(CrowdLeader& leader) {
    PlayAt(hit_, leader, leader.GetTransform().Position());
    if (!leader.IsPlayer()) return;
    Engine& e = GetEngine();
    e.haptics.Vibrate(Haptics::kShort, e.clock.RealTime());
}

void CrowdSounds::MemberHit(CrowdLeader& leader, Ref<CrowdLeader>) {
    Hit(leader);
}

void CrowdSounds::LeaderHit(CrowdLeader& leader, Ref<CrowdLeader>) {
    Hit(leader);
}

void CrowdSounds::LeaderDied(CrowdLeader& leader, Ref<CrowdLeader>) {
    PlayAt(death_, leader, leader.GetTransform().Position());
    if (!leader.IsPlayer()) return;
    Engine& e = GetEngine();
    e.haptics.Vibrate(Haptics::kLong, e.clock.RealTime());
}

}  // namespace ca
