// The platform's own behaviour classes that scene data may attach.
#include "platform/animation/Animator.h"
#include "platform/audio/SceneMusic.h"
#include "platform/audio/SoundSource.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavFloor.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace ca {

// Fills the caller's registry with the platform's behaviour types, one Add call for each, and
// keeps no state of its own. Each type is passed as a template argument, so the compiler needs its
// full header above, and a new platform behaviour takes both an include and a line here. The
// game's own classes are not added by this function.
void RegisterEngineClasses(ClassRegistry& c) {
    c.Add<Collider>();
    c.Add<RigidBody>();
    c.Add<NavAgent>();
    c.Add<NavFloor>();
    c.Add<NavObstacle>();
    c.Add<Animator>();
    c.Add<FloatingJoystick>();
    c.Add<Camera>();
    c.Add<Material>();
    c.Add<MeshRenderer>();
    c.Add<ParticleEffect>();
    c.Add<UIElement>();
    c.Add<UIText>();
    c.Add<UIImage>();
    c.Add<UIButton>();
    c.Add<SoundSource>();
    c.Add<SceneMusic>();
}

}  // namespace ca
