#pragma once
// Who is in the arena: the free stickmen, the living bot leaders and the weapon pickups
// lying about, kept behind methods, and the crowd listeners that leaders announce to. The
// spawner is the scene's roster (it derives from this class and fills the lists); crowd,
// leader, match and tutorial code find it as `scene.FindFirst<Roster>()` and know no more
// of the spawner. A scene without one has no free stickmen to look for and nobody to tell.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "crowd/CrowdEvents.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

namespace ca {

class CrowdLeader;

class Roster : public Behaviour {
public:
    static constexpr const char* kClass = "Roster";

    // Free stickmen that still exist (a stickman leaves when it joins a crowd or a wall
    // takes it), in order of arrival.
    const std::vector<Ref<Object>>& FreeStickmen() const { return freeStickmen_; }
    void AddFreeStickman(Ref<Object> stickman) { freeStickmen_.push_back(stickman); }
    void RemoveFreeStickman(Ref<Object> stickman);

    // Living bot leaders, in scene order; a bot leaves at its death.
    const std::vector<Ref<Object>>& Bots() const { return bots_; }
    void AddBot(Ref<Object> bot) { bots_.push_back(bot); }
    void RemoveBot(Ref<Object> bot);
    // The nearest-enemy search over the bots' crowds that leaders and their searching
    // members make every step: CrowdLeader::ConsiderEnemyCrowd for every bot but `except`,
    // in the order of Bots() (ties keep the earlier target), with each bot's leader
    // behaviour looked up once for its object rather than at every search, which a hundred
    // crowds make thousands of times a step.
    void ConsiderBotCrowds(Vec3 from, Ref<Object> except, Ref<Object>& best, float& bestDistance);

    // Weapon pickups lying in the arena; one leaves when a leader takes it.
    const std::vector<Ref<Object>>& Pickups() const { return pickups_; }
    void AddPickup(Ref<Object> pickup) { pickups_.push_back(pickup); }
    void RemovePickup(Ref<Object> pickup);

    // Subscribes a behaviour that is a CrowdListener; once its object is gone it is passed
    // by. Subscribing twice changes nothing.
    template <class T>
    void Subscribe(Ref<T> listener);
    // Calls the listener hook `Hook` (&CrowdListener::MemberHit, ...) with `args` on every
    // live listener, in order of subscription. Listeners that keep the hook's default (it
    // does nothing) are passed by unasked: touches and hits come thousands of times a
    // second, and most listeners (a marker for every bot) hear only deaths.
    template <auto Hook, class... Args>
    void Announce(Args&&... args);

protected:
    // The lists under the names the scene data and state dumps use.
    void ListFields(FieldVisitor& v);
    void ReserveFreeStickmen(size_t n) { freeStickmen_.reserve(n); }

private:
    // A bit for each listener hook, in the order CrowdListener declares them.
    template <auto Hook>
    static constexpr int kHookBit = -1;
    // The hooks that class T overrides: naming an inherited member gives a pointer into the
    // class that declares it, so the type tells whether T (or a base between) redeclared it.
    template <class T>
    static constexpr uint8_t OverriddenHooks();
    struct Listener {
        RefBase handle;
        CrowdListener* (*as)(Behaviour&);
        uint8_t hooks;  // OverriddenHooks of its class
    };
    // A bot of bots_ and a handle to its leader behaviour, found once for its object; the
    // entry at index i stands for bots_[i] while its handle is the same as that one.
    struct BotLeader {
        Ref<Object> bot;
        Ref<CrowdLeader> leader;
    };
    std::vector<Ref<Object>> freeStickmen_;
    std::vector<Ref<Object>> bots_;
    std::vector<BotLeader> botLeaders_;
    std::vector<Ref<Object>> pickups_;
    std::vector<Listener> listeners_;
};

template <>
inline constexpr int Roster::kHookBit<&CrowdListener::StickmanTouched> = 0;
template <>
inline constexpr int Roster::kHookBit<&CrowdListener::Recruited> = 1;
template <>
inline constexpr int Roster::kHookBit<&CrowdListener::WeaponTaken> = 2;
template <>
inline constexpr int Roster::kHookBit<&CrowdListener::MemberHit> = 3;
template <>
inline constexpr int Roster::kHookBit<&CrowdListener::LeaderHit> = 4;
template <>
inline constexpr int Roster::kHookBit<&CrowdListener::LeaderDied> = 5;

template <class T>
constexpr uint8_t Roster::OverriddenHooks() {
    using L = CrowdListener;
    auto bit = [](bool overridden, int b) { return overridden ? uint8_t(1u << b) : uint8_t(0); };
    return bit(!std::is_same_v<decltype(&T::StickmanTouched), decltype(&L::StickmanTouched)>,
               kHookBit<&L::StickmanTouched>) |
           bit(!std::is_same_v<decltype(&T::Recruited), decltype(&L::Recruited)>,
               kHookBit<&L::Recruited>) |
           bit(!std::is_same_v<decltype(&T::WeaponTaken), decltype(&L::WeaponTaken)>,
               kHookBit<&L::WeaponTaken>) |
           bit(!std::is_same_v<decltype(&T::MemberHit), decltype(&L::MemberHit)>,
               kHookBit<&L::MemberHit>) |
           bit(!std::is_same_v<decltype(&T::LeaderHit), decltype(&L::LeaderHit)>,
               kHookBit<&L::LeaderHit>) |
           bit(!std::is_same_v<decltype(&T::LeaderDied), decltype(&L::LeaderDied)>,
               kHookBit<&L::LeaderDied>);
}

template <class T>
void Roster::Subscribe(Ref<T> listener) {
    static_assert(std::is_base_of_v<CrowdListener, T> && std::is_base_of_v<Behaviour, T>,
                  "a crowd listener is a behaviour that derives from CrowdListener");
    for (const Listener& l : listeners_)
        if (l.handle.SameAs(listener)) return;
    listeners_.push_back({listener,
                          [](Behaviour& b) -> CrowdListener* { return static_cast<T*>(&b); },
                          OverriddenHooks<T>()});
}

template <auto Hook, class... Args>
void Roster::Announce(Args&&... args) {
    static_assert(kHookBit<Hook> >= 0, "Announce tells one of CrowdListener's hooks");
    const uint8_t bit = uint8_t(1u << kHookBit<Hook>);
    // By index and by value: a hook may subscribe another listener.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const Listener l = listeners_[i];
        if (!(l.hooks & bit)) continue;
        if (Behaviour* b = ResolveBehaviour(l.handle.id, l.handle.slot)) (l.as(*b)->*Hook)(args...);
    }
}

}  // namespace ca
