/*
 * Checks that the switch changes a camera's depth mode only when none is set, and that a scene
 * without a camera survives a frame.
 */
#include <gtest/gtest.h>

#include "match/EnableCameraDepthInForward.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace ca {
namespace {

TEST(EnableCameraDepthInForward, TurnsDepthOnOnlyWhenTheCameraHasNoMode) {
    // 2 stands for any other mode a renderer may add; it is left alone like depth.
    const struct {
        int before, after;
    } cases[] = {{int(DepthTextureMode::kNone), int(DepthTextureMode::kDepth)},
                 {int(DepthTextureMode::kDepth), int(DepthTextureMode::kDepth)},
                 {2, 2}};
    for (auto c : cases) {
        // A new engine for each case, so the switch meets its camera for the first time with the
        // `before` mode already set.
        Engine e;
        Ref<Object> cam = e.scene().Create("Camera");
        cam->tag = "MainCamera";
        Camera& camera = cam->Add<Camera>();
        camera.depthTextureMode = c.before;
        e.scene().Create("Switch")->Add<EnableCameraDepthInForward>();
        e.Frame(0.02);
        EXPECT_EQ(camera.depthTextureMode, c.after) << c.before;
    }
}

TEST(EnableCameraDepthInForward, WithoutACameraDoesNothing) {
    Engine e;
    e.scene().Create("Switch")->Add<EnableCameraDepthInForward>();
    // Getting through this frame is the whole test.
    e.Frame(0.02);
    SUCCEED();
}

}  // namespace
}  // namespace ca
