#pragma once
// The game's sound and vibration for what happens to crowds: a pop for every recruit, a
// chime for a pickup, a thud for a hit, a fall for a death, from where it happens; the
// player's own crowd is heard over the bots'. The player feels a short buzz when its crowd
// is hit and a long one at its death and at the win. Shots, blasts, the fuse, the walls'
// warning, notices, panels and buttons sound from scene data (ParticleEffect sounds,
// SoundSource, the bank's button sound), not from here.
#include <string>

#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class GameManager;

class CrowdSounds : public BehaviourOf<CrowdSounds>, public CrowdListener {
public:
    static constexpr const char* kClass = "CrowdSounds";
    static constexpr float kBotVolume = 0.6f;  // a bot's crowd, beside the player's

    void FirstUpdate() override;
    void Frame() override;

    void Recruited(CrowdLeader& leader, Ref<Object> recruit) override;
    void WeaponTaken(CrowdLeader& leader, int type) override;
    void MemberHit(CrowdLeader& leader, Ref<CrowdLeader> shooter) override;
    void LeaderHit(CrowdLeader& leader, Ref<CrowdLeader> shooter) override;
    void LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) override;

private:
    void PlayAt(int sound, const CrowdLeader& leader, Vec3 at);
    void Hit(CrowdLeader& leader);

    int recruit_ = -1, pickup_ = -1, hit_ = -1, death_ = -1;
    Ref<GameManager> manager_;
    bool winShown_ = false;
};

}  // namespace ca
