#pragma once
// Who is in the arena: the free stickmen, the living bot leaders and the weapon pickups
// lying about, kept behind methods, and the crowd listeners that leaders announce to. The
// spawner is the scene's roster (it derives from this class and fills the lists); crowd,
// leader, match and tutorial code find it as `scene.FindFirst<Roster>()` and know no more
// of the spawner. A scene without one has no free stickmen to look for and nobody to tell.
#include <type_traits>
#include <vector>

#include "crowd/CrowdEvents.h"
#include "platform/scene/Behaviour.h"

namespace ca {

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

    // Weapon pickups lying in the arena; one leaves when a leader takes it.
    const std::vector<Ref<Object>>& Pickups() const { return pickups_; }
    void AddPickup(Ref<Object> pickup) { pickups_.push_back(pickup); }
    void RemovePickup(Ref<Object> pickup);

    // Subscribes a behaviour that is a CrowdListener; once its object is gone it is passed
    // by. Subscribing twice changes nothing.
    template <class T>
    void Subscribe(Ref<T> listener);
    // Calls `tell(CrowdListener&)` for every live listener, in order of subscription.
    template <class F>
    void Announce(F&& tell);

protected:
    // The lists under the names the scene data and state dumps use.
    void ListFields(FieldVisitor& v);
    void ReserveFreeStickmen(size_t n) { freeStickmen_.reserve(n); }

private:
    struct Listener {
        RefBase handle;
        CrowdListener* (*as)(Behaviour&);
    };
    std::vector<Ref<Object>> freeStickmen_;
    std::vector<Ref<Object>> bots_;
    std::vector<Ref<Object>> pickups_;
    std::vector<Listener> listeners_;
};

template <class T>
void Roster::Subscribe(Ref<T> listener) {
    static_assert(std::is_base_of_v<CrowdListener, T> && std::is_base_of_v<Behaviour, T>,
                  "a crowd listener is a behaviour that derives from CrowdListener");
    for (const Listener& l : listeners_)
        if (l.handle.SameAs(listener)) return;
    listeners_.push_back(
        {listener, [](Behaviour& b) -> CrowdListener* { return static_cast<T*>(&b); }});
}

template <class F>
void Roster::Announce(F&& tell) {
    // By index and by value: a hook may subscribe another listener.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const Listener l = listeners_[i];
        if (Behaviour* b = ResolveBehaviour(l.handle.id, l.handle.slot)) tell(*l.as(*b));
    }
}

}  // namespace ca
