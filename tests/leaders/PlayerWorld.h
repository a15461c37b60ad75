/*
 * Builds a playable leader in code on top of the crowd world, so tests can steer, recruit, arm and
 * shoot without a scene file. The member initialisers create the templates, joystick object,
 * manager object and bullet pool; the constructor then adds their behaviours, wires the leader to
 * them and runs one Step for set-up. Tests drive the leader through Stick or its trigger contact,
 * call Step, and read the outcome from the label, the popups or the pool.
 */
#pragma once
// The crowd test world with the player's leader in it: anchors, count label, popup and
// dead-object templates, and the scene's joystick, steered through scripted axes.
#include <string>

#include "../combat/WeaponTemplate.h"
#include "../crowd/CrowdWorld.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "leaders/PlayerController.h"
#include "match/GameManager.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UIText.h"

namespace ca::test {

class PlayerWorld : public CrowdWorld {
public:
    // These initialisers run in declaration order, after the CrowdWorld base is built, so the
    // helpers they call can already use its scene.
    Ref<Object> popup = MakePopupTemplate();
    Ref<Object> dead = scene.CreateTemplate("DeadObject");
    Ref<Object> joystick = scene.Create("Joystick");
    Ref<Object> manager = scene.Create("GameManager");
    Ref<BulletPool> pool = MakeBulletPool();
    Ref<Object> label, light;
    Ref<PlayerController> player;

    explicit PlayerWorld(bool tutorial = false) {
        joystick->Add<FloatingJoystick>();
        manager->Add<GameManager>();
        // AddPlayer fetches the joystick's behaviour and fills `label` and `light`, so it has to
        // follow the Add calls above.
        player = AddPlayer(tutorial);
        Step();  // set-up, which gives a match a random heading
        Leader()->transform.SetRotation(Identity());
    }

    PlayerController& P() { return *player; }
    Ref<Object> Leader() { return player.ObjectRef(); }
    void Stick(Vec2 axes) { engine.input.SetScriptedAxes(axes); }
    std::string Label() { return label->GetRaw<UIText>()->text; }

    // Members recruited through the leader's own contact, one frame later.
    std::vector<Ref<Object>> RecruitNew(int n, Vec3 at = Vec3(0, 0, -1)) {
        // Two frames pass in all: one before the contact, so the men are set up when the leader
        // touches them, and one after it.
        auto men = AddStickmen(n, at);
        Step();  // their set-up
        for (auto& o : men) P().TriggerEntered(Touch(o));
        Step();
        return men;
    }

    // The popups over the leader showing `text`, and the colour of the last one.
    int Popups(const std::string& text, Color* colour = nullptr) {
        int n = 0;
        Transform& t = Leader()->transform;
        // Only direct children are searched, and they are matched by the template's name, so
        // renaming "PlusOne" in MakePopupTemplate would make this count zero. `colour` is left
        // untouched when nothing matches.
        for (int i = 0; i < t.ChildCount(); ++i) {
            Ref<Object> c = t.Child(i);
            if (c->name != "PlusOne") continue;
            Ref<UIText> l = c->GetInChildren<UIText>();
            if (l && l->text == text) {
                ++n;
                if (colour) *colour = l->color;
            }
        }
        return n;
    }

    Ref<Object> AddPickup(int type, float range, Vec3 at = Vec3(20, 0.2f, 0)) {
        Ref<Object> o = scene.Create("Pickup");
        o->tag = "Weapon";
        o->transform.SetPosition(at);
        WeaponController& w = o->Add<WeaponController>();
        UseWeaponTemplate(w, type);
        // Set after the template, so the caller's range is the one that stands.
        w.FireDistance = range;
        spawner->AddPickup(o);
        return o;
    }

    // Bullets in flight towards `target`.
    int BulletsAt(Ref<Object> target) {
        // The pool's list also holds bullets at rest, so a matching Destination counts only while
        // the bullet is active.
        int n = 0;
        for (const Ref<Object>& b : pool->Bullets())
            if (b->ActiveSelf() && b->GetRaw<Bullet>()->Destination == target) ++n;
        return n;
    }

private:
    Ref<BulletPool> MakeBulletPool() {
        Ref<Object> bullet = scene.CreateTemplate("Bullet");
        bullet->tag = "Bullet";
        bullet->Add<Bullet>();
        // The pool fills itself when it is created, once its template is set.
        scene.BeginBuild();
        Ref<Object> o = scene.Create("BulletPool");
        BulletPool& p = o->Add<BulletPool>();
        p.bulletTemplate = bullet;
        // The template and the size both have to be in place before EndBuild.
        p.initialPoolSize = 20;
        scene.EndBuild();
        return o->Get<BulletPool>();
    }

    Ref<Object> MakePopupTemplate() {
        Ref<Object> t = scene.CreateTemplate("PlusOne");
        // The text sits on a child, which is why Popups looks it up with GetInChildren. The "?"
        // shows up as a mismatch if nobody writes the label.
        scene.CreateTemplate("Label", t)->Add<UIText>().text = "?";
        return t;
    }

    Ref<PlayerController> AddPlayer(bool tutorial) {
        Ref<Object> o = scene.Create("Player");
        o->tag = "Player";
        Ref<Object> left = scene.Create("AnchorLeft", o);
        // The two anchors mirror each other, 0.8 to either side and 0.6 behind the leader, and go
        // into `_poses` left first.
        left->transform.SetLocalPosition(Vec3(-0.8f, 0, -0.6f));
        Ref<Object> right = scene.Create("AnchorRight", o);
        right->transform.SetLocalPosition(Vec3(0.8f, 0, -0.6f));
        Ref<Object> holder = scene.Create("CountHolder", o);
        holder->transform.SetLocalPosition(Vec3(0, 1.9f, 0));
        label = scene.Create("Count", holder);
        label->Add<UIText>().text = "0";
        light = scene.Create("WeaponLight", o);
        o->Add<RigidBody>();
        o->Add<MeshRenderer>().material = crowdMaterial;
        o->Add<Animator>().armPoses = {"Pistol", "Ak", "Rocket"};
        Collider& c = o->Add<Collider>();
        c.isTrigger = true;
        // The body, renderer and animator are added before the controller, and its fields are all
        // filled before the constructor's Step.
        PlayerController& p = o->Add<PlayerController>();
        p._floatJoystick = joystick->Get<FloatingJoystick>();
        p._playerRig = o->Get<RigidBody>();
        p._playerRenderer = o->Get<MeshRenderer>();
        p._deadObject = dead;
        p._poses = {left, right};
        p.weaponLight = light;
        p._stickmanCount = label->Get<UIText>();
        p.neutralToSpawn = stickman;
        p.plusOne = popup;
        p.IsTutorial = tutorial;
        return o->Get<PlayerController>();
    }
};

}  // namespace ca::test
