#include "platform/animation/StickmanPose.h"

namespace ca {

// Placeholder until the rig is posed: every part at rest.
void PoseMatrices(const StickmanPose&, Mat4 (&out)[kStickmanParts]) {
    for (auto& m : out) m = Mat4(1);
}

}  // namespace ca
