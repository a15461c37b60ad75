/*
 * Combines an object's own flag with its parent's state into one active state, which RefreshActive
 * carries down the subtree and into the runs_ flags the scene's walks test, and attaches
 * behaviours.
 */
#include "platform/scene/Object.h"

#include "platform/scene/Scene.h"

namespace ca {

Object::Object(Scene* scene, ObjectId id) : scene_(scene), id_(id) {}
Object::~Object() = default;

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Object* p = transform.ParentObject();
    RefreshActive(p ? p->Active() : true);
}

void Object::ParentChanged() {
    Object* p = transform.ParentObject();
    RefreshActive(p ? p->Active() : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = !template_ && parentActive && activeSelf_;
    if (activeInScene_ && !now) ++activeEpoch_;  // routines of this object end here
    if (!activeInScene_ && now) scene_->NoteActivation(*this);
    // A behaviour not yet started stays off when its object wakes; the scene sets runs_ when its
    // first turn comes.
    if (activeInScene_ != now)
        for (auto& b : behaviours_) b->runs_ = b->started_ && now;
    activeInScene_ = now;
    for (Object* c : transform.ChildObjects()) c->RefreshActive(now);
}

Behaviour& Object::AddBehaviour(std::unique_ptr<Behaviour> b) {
    Behaviour& ref = *b;
    ref.object_ = id_;
    ref.owner_ = this;
    const uint16_t slot = static_cast<uint16_t>(behaviours_.size());
    ref.slot_ = slot;
    behaviours_.push_back(std::move(b));
    const uint8_t hooks = ref.Hooks();
    hooks_ |= hooks;
    // Slots from 32 on get no bit: shifting a 32-bit value that far is undefined.
    if (slot < kContactSlots) {
        if (hooks & kHookTriggerEntered) triggerSlots_ |= 1u << slot;
        if (hooks & kHookCollisionEntered) collisionSlots_ |= 1u << slot;
    }
    // Comes last because, outside a build, it may run Created at once, which needs owner and slot
    // set.
    scene_->Register(*this, ref);
    return ref;
}

void Behaviour::StopAllRoutines() {
    ++routineEpoch_;
    // An object that no longer resolves has no routines left to stop.
    if (Object* o = ResolveObject(object_)) ++o->routineStops_;
}

}  // namespace ca
