#pragma once
// The stickman rig: six rigid parts about fixed pivots, and the pose that bends them.
// The animator produces one pose per stickman; the renderer draws the whole posed rig as
// one instance (it turns the pose into the six part matrices once per stickman, and each
// vertex reads its own part's), so no body part is ever an instance of its own.
//
// Rig space: the object's local space, feet at the origin, +y up, +z forward, about 1.2
// units tall. Angles are degrees. A limb hangs straight down at pitch 0; positive pitch
// swings it backwards, negative forwards (-90 points an arm straight ahead).
#include "platform/math/Math.h"

namespace ca {

enum StickmanPart : int {
    kPartTorso = 0,
    kPartHead,
    kPartArmLeft,
    kPartArmRight,
    kPartLegLeft,
    kPartLegRight,
    kStickmanParts
};

struct StickmanPartShape {
    Vec3 pivot;    // where the part turns, in rig space at rest
    float length;  // capsule length below the pivot (torso and head: above it)
    float radius;
};

inline constexpr StickmanPartShape kStickmanRig[kStickmanParts] = {
    // Limbs thick enough to read as a body, not a line, from a phone's camera distance,
    // and all of it inside the rig box at rest (StickmanRigMin/Max).
    {{0.0f, 0.55f, 0.0f}, 0.40f, 0.15f},      // torso: hips up to the neck
    {{0.0f, 0.98f, 0.0f}, 0.16f, 0.16f},      // head: a sphere on the neck
    {{-0.17f, 0.92f, 0.0f}, 0.42f, 0.08f},    // left arm from the shoulder
    {{0.17f, 0.92f, 0.0f}, 0.42f, 0.08f},     // right arm
    {{-0.095f, 0.55f, 0.0f}, 0.55f, 0.095f},  // left leg from the hip
    {{0.095f, 0.55f, 0.0f}, 0.55f, 0.095f},   // right leg
};

struct StickmanPose {
    float bodyPitch = 0;   // whole body about the feet; 90 lies on its back
    float bodyDrop = 0;    // how far the whole body sinks
    float torsoPitch = 0;  // lean at the hips (negative leans forward); head and arms follow
    float headPitch = 0;
    float armPitch[2] = {0, 0};  // left, right
    float armRoll[2] = {0, 0};   // away from the body, sideways
    float legPitch[2] = {0, 0};  // left, right
    float pad[6] = {0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(StickmanPose) == 16 * sizeof(float), "four vec4");

// The rig-space matrix of every part for a pose, as the renderer draws it.
// Each matrix maps the part's own space (origin at its pivot, limbs running down -y,
// torso and head up +y) to rig space, so at rest it is a translation to the pivot.
// StickmanPose.cpp writes out the chain of transforms.
void PoseMatrices(const StickmanPose& pose, Mat4 (&out)[kStickmanParts]);

}  // namespace ca
