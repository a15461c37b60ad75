#pragma once
// A small scene for the combat tests: an engine, a bullet template, the scene's bullet pool
// and weapons built the way the weapon templates are (child 0 a pickup marker, a label, a
// muzzle effect), held by a stickman or lying as pickups.
#include "WeaponTemplate.h"
#include "combat/Bullet.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "platform/Engine.h"

namespace ca::test {

class CombatWorld {
public:
    static constexpr double kFrame = 0.02;  // one physics step per frame

    explicit CombatWorld(int poolSize = 50) {
        Scene& s = e.scene();
        bulletTemplate = s.CreateTemplate("Bullet");
        bulletTemplate->tag = "Bullet";
        bulletTemplate->Add<Bullet>();
        // The pool fills itself when created, so its fields are set inside the build.
        s.BeginBuild();
        Ref<Object> poolObject = s.Create("BulletPool");
        auto& p = poolObject->Add<BulletPool>();
        p.bulletTemplate = bulletTemplate;
        p.initialPoolSize = poolSize;
        s.EndBuild();
        pool = poolObject->Get<BulletPool>();
    }

    // A weapon of `type` lying at `position`, or held by `holder` when one is given.
    Ref<WeaponController> MakeWeapon(int type, float range, Ref<Object> holder = {},
                                     Vec3 position = Vec3(0)) {
        Scene& s = e.scene();
        Ref<Object> w = s.Create("Weapon", holder);
        w->tag = "Weapon";
        w->transform.SetPosition(position);
        Ref<Object> marker = s.Create("PickupRing", w);
        Ref<Object> canvas = s.Create("RangeLabel", w);
        Ref<Object> muzzle = s.Create("Muzzle", w);
        auto& c = w->Add<WeaponController>();
        UseWeaponTemplate(c, type);
        c.FireDistance = range;
        c.canvasGO = canvas;
        c.plusText = canvas->Add<UIText>().Self<UIText>();
        SetMuzzle muzzleField{muzzle->Add<ParticleEffect>().Self<ParticleEffect>()};
        c.Fields(muzzleField);
        (void)marker;
        return c.Self<WeaponController>();
    }

    Ref<Object> MakeObject(const char* name, Vec3 position) {
        Ref<Object> o = e.scene().Create(name);
        o->transform.SetPosition(position);
        return o;
    }

    void Run(double gameSeconds) {
        int frames = static_cast<int>(gameSeconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) e.Frame(kFrame);
    }

    int ActiveBullets() const {
        int n = 0;
        for (const Ref<Object>& b : pool->Bullets()) n += b->ActiveSelf() ? 1 : 0;
        return n;
    }

    // Shots fired since the last physics step: bullets move at every step, so only one that
    // has just left still sits exactly where the weapon is.
    int FreshShots(const Ref<WeaponController>& w) const {
        Vec3 at = w->GetTransform().Position();
        int n = 0;
        for (const Ref<Object>& b : pool->Bullets())
            if (b->ActiveSelf() && Distance(b->transform.Position(), at) < 1e-5f) ++n;
        return n;
    }

    Engine e;
    Ref<Object> bulletTemplate;
    Ref<BulletPool> pool;

private:
    // Sets the weapon's private muzzle effect the way scene data does, by field name.
    struct SetMuzzle final : FieldVisitor {
        explicit SetMuzzle(Ref<ParticleEffect> p) : particle(p) {}
        Ref<ParticleEffect> particle;
        void Field(const char*, bool&) override {}
        void Field(const char*, int&) override {}
        void Field(const char*, float&) override {}
        void Field(const char*, std::string&) override {}
        void Field(const char*, Vec3&) override {}
        void Field(const char*, Vec4&) override {}
        void Field(const char* name, RefBase& r, const RefKind&) override {
            if (std::string_view(name) == "_fireParticle") r = particle;
        }
        void List(const char*, ListAccess&) override {}
    };
};

}  // namespace ca::test
