/*
 * Looks up the scene's main camera and switches its depth mode from kNone to kDepth, doing nothing
 * without a camera.
 */
#include "match/EnableCameraDepthInForward.h"

#include "platform/render/Camera.h"

namespace ca {

void EnableCameraDepthInForward::EnableDepthTexture() {
    Ref<Camera> camera = Camera::Main(GetObject().GetScene());
    if (camera && camera->depthTextureMode == int(DepthTextureMode::kNone))
        camera->depthTextureMode = int(DepthTextureMode::kDepth);
}

}  // namespace ca
