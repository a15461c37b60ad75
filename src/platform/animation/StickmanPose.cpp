// The pose math of the stickman rig, every step spelled out. The renderer works out the
// part matrices here, once per stickman and frame.
//
// 1. A StickmanPose is sixteen floats:
//      (bodyPitch, bodyDrop, torsoPitch, headPitch)
//      (armPitch[left], armPitch[right], armRoll[left], armRoll[right])
//      (legPitch[left], legPitch[right], unused, unused), then four unused
//    Angles are degrees; bodyDrop is in rig units.
//
// 2. Building blocks, column vectors (M * v), angles turned to radians first:
//      T(v)  translation by v
//      Rx(a) rotation about +x:  y' = y cos a - z sin a,  z' = y sin a + z cos a
//      Rz(a) rotation about +z:  x' = x cos a - y sin a,  y' = x sin a + y cos a
//
// 3. One sign rule for every pitch: a positive pitch moves the far end of the part
//    backwards (towards -z). Limbs hang down, so their pitch is Rx(+pitch); the body, the
//    torso and the head stand up, so theirs is Rx(-pitch). Hence -90 points an arm ahead,
//    a negative torsoPitch leans forward and bodyPitch 90 lays the body on its back (its
//    front facing +y). A positive armRoll spreads an arm away from the body: Rz(-roll) for
//    the left arm (towards -x), Rz(+roll) for the right one (towards +x). The roll is taken
//    in the arm's own frame before its pitch, so a spread arm swung forward stays spread.
//
// 4. The chain, with P[part] the pivots of kStickmanRig:
//      Body     = T(0, -bodyDrop, 0) * Rx(-bodyPitch)            (turns about the feet)
//      Torso    = Body  * T(P[torso]) * Rx(-torsoPitch)
//      Head     = Torso * T(P[head] - P[torso]) * Rx(-headPitch)
//      ArmLeft  = Torso * T(P[armL] - P[torso]) * Rx(armPitch[0]) * Rz(-armRoll[0])
//      ArmRight = Torso * T(P[armR] - P[torso]) * Rx(armPitch[1]) * Rz(+armRoll[1])
//      LegLeft  = Body  * T(P[legL]) * Rx(legPitch[0])
//      LegRight = Body  * T(P[legR]) * Rx(legPitch[1])
//    Body itself is not a part; it is the frame the torso and legs hang from.
#include "platform/animation/StickmanPose.h"

#include <cmath>

namespace ca {

namespace {

Mat4 Translate(Vec3 v) {
    Mat4 m(1);
    m[3] = Vec4(v, 1);
    return m;
}

// Written out by hand rather than through glm::rotate, so the signs above are plain.
Mat4 RotateX(float degrees) {
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    Mat4 m(1);
    m[1] = Vec4(0, c, s, 0);
    m[2] = Vec4(0, -s, c, 0);
    return m;
}

Mat4 RotateZ(float degrees) {
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    Mat4 m(1);
    m[0] = Vec4(c, s, 0, 0);
    m[1] = Vec4(-s, c, 0, 0);
    return m;
}

Vec3 Pivot(StickmanPart part) {
    return kStickmanRig[part].pivot;
}

}  // namespace

void PoseMatrices(const StickmanPose& pose, Mat4 (&out)[kStickmanParts]) {
    const Mat4 body = Translate(Vec3(0, -pose.bodyDrop, 0)) * RotateX(-pose.bodyPitch);
    const Mat4 torso = body * Translate(Pivot(kPartTorso)) * RotateX(-pose.torsoPitch);
    const Vec3 torsoPivot = Pivot(kPartTorso);

    out[kPartTorso] = torso;
    out[kPartHead] = torso * Translate(Pivot(kPartHead) - torsoPivot) * RotateX(-pose.headPitch);
    out[kPartArmLeft] = torso * Translate(Pivot(kPartArmLeft) - torsoPivot) *
                        RotateX(pose.armPitch[0]) * RotateZ(-pose.armRoll[0]);
    out[kPartArmRight] = torso * Translate(Pivot(kPartArmRight) - torsoPivot) *
                         RotateX(pose.armPitch[1]) * RotateZ(pose.armRoll[1]);
    out[kPartLegLeft] = body * Translate(Pivot(kPartLegLeft)) * RotateX(pose.legPitch[0]);
    out[kPartLegRight] = body * Translate(Pivot(kPartLegRight)) * RotateX(pose.legPitch[1]);
}

}  // namespace ca
