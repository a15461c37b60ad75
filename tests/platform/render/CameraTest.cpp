#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace ca {
namespace {

// A camera at the origin looking along +z, on the headless 1280 x 720 screen.
struct CameraFixture : ::testing::Test {
    Engine e;
    Camera* cam = nullptr;
    void SetUp() override {
        Ref<Object> o = e.scene().Create("cam");
        o->tag = "MainCamera";
        cam = &o->Add<Camera>();
    }
};

TEST_F(CameraFixture, MainIsTheTaggedCamera) {
    Ref<Object> other = e.scene().Create("other");
    other->Add<Camera>();
    EXPECT_EQ(Camera::Main(e.scene()).Get(), cam);
}

TEST_F(CameraFixture, ProjectsWithBottomLeftOriginAndSignedDepth) {
    struct Case {
        Vec3 world;
        bool onScreen;
        float depth;
        int sideX, sideY;  // -1 left/below the centre, 0 on it, 1 right/above
    };
    const Case cases[] = {
        {{0, 0, 10}, true, 10, 0, 0},
        {{2, 0, 10}, true, 10, 1, 0},  // +x is right on the screen
        {{0, 2, 10}, true, 10, 0, 1},  // +y is up: pixel y grows upwards
        {{-2, -1, 5}, true, 5, -1, -1},
        {{40, 0, 10}, false, 10, 1, 0},   // far to the right: beyond the screen's edge
        {{0, 0, -10}, false, -10, 0, 0},  // behind: negative depth
    };
    for (const Case& c : cases) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.z, c.depth, 1e-4f);
        if (c.depth > 0) {
            bool inside = s.x >= 0 && s.x <= 1280 && s.y >= 0 && s.y <= 720;
            EXPECT_EQ(inside, c.onScreen) << c.world.x << " " << c.world.y;
            auto side = [](float v, float mid) {
                return v < mid - 0.5f ? -1 : v > mid + 0.5f ? 1 : 0;
            };
            EXPECT_EQ(side(s.x, 640), c.sideX);
            EXPECT_EQ(side(s.y, 360), c.sideY);
        }
    }
}

TEST_F(CameraFixture, ProjectionFollowsTheCameraAndTheVerticalFieldOfView) {
    cam->GetTransform().SetPosition(Vec3(5, 1, 0));
    cam->GetTransform().SetEuler(Vec3(0, 90, 0));  // now looking along +x
    Vec3 s = cam->WorldToScreenPoint(Vec3(15, 1, 0));
    EXPECT_NEAR(s.x, 640, 1e-2f);
    EXPECT_NEAR(s.y, 360, 1e-2f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    // A point at the top edge of a 60 degree view: tan(30) * depth above the axis.
    Vec3 top = cam->WorldToScreenPoint(Vec3(15, 1 + std::tan(30 * kDegToRad) * 10, 0));
    EXPECT_NEAR(top.y, 720, 0.05f);
    // Turned right, +z (the old forward) is now on the left of the screen.
    EXPECT_LT(cam->WorldToScreenPoint(Vec3(15, 1, 3)).x, 640);
}

TEST_F(CameraFixture, SixPlanesInOrderWithNormalsInside) {
    auto planes = cam->FrustumPlanes();
    for (const Plane& p : planes) EXPECT_GT(p.SignedDistance(Vec3(0, 0, 10)), 0);
    // Each point is outside exactly the plane named.
    const Vec3 outside[6] = {{-100, 0, 10}, {100, 0, 10}, {0, -100, 10},
                             {0, 100, 10},  {0, 0, 0.1f}, {0, 0, 600}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(planes[j].SignedDistance(outside[i]) < 0, i == j)
                << "point " << i << " plane " << j;
    EXPECT_NEAR(-planes[4].distance, cam->nearClip, 1e-3f);  // near plane: z = near
    EXPECT_NEAR(planes[5].distance, cam->farClip, 0.5f);     // far plane: z = far
}

TEST_F(CameraFixture, BoxAgainstPlanes) {
    auto planes = cam->FrustumPlanes();
    struct Case {
        Bounds box;
        bool visible;
    };
    const Case cases[] = {
        {{{-1, -1, 9}, {1, 1, 11}}, true},      // in front
        {{{-80, -1, 9}, {-60, 1, 11}}, false},  // far to the left
        {{{-30, -1, 9}, {0, 1, 11}}, true},     // straddles the left edge
        {{{-1, -1, -11}, {1, 1, -9}}, false},   // behind
        {{{-1, -1, -5}, {1, 1, 5}}, true},      // around the camera
        {{{-1, -1, 900}, {1, 1, 901}}, false},  // beyond the far plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(Camera::TestPlanesAABB(planes, c.box), c.visible)
            << c.box.min.x << " " << c.box.min.z;
}

TEST(Plane, RaycastHitsOnlyAheadAndNeverWhenParallel) {
    Plane ground{Vec3(0, 1, 0), 0};  // y = 0
    float t = -1;
    EXPECT_TRUE(ground.Raycast({Vec3(0, 5, 0), glm::normalize(Vec3(1, -1, 0))}, t));
    EXPECT_NEAR(t, 5 * std::sqrt(2.0f), 1e-4f);
    EXPECT_FALSE(ground.Raycast({Vec3(0, 5, 0), Vec3(0, 1, 0)}, t));  // pointing away
    EXPECT_LT(t, 0);
    EXPECT_FALSE(ground.Raycast({Vec3(0, 5, 0), Vec3(1, 0, 0)}, t));  // parallel
    EXPECT_EQ(t, 0);
    Plane shifted{Vec3(0, 0, -1), 4};  // z = 4, facing -z
    EXPECT_TRUE(shifted.Raycast({Vec3(0, 0, 0), Vec3(0, 0, 1)}, t));
    EXPECT_NEAR(t, 4, 1e-5f);
}

TEST_F(CameraFixture, ScreenSizeChangesTheAspect) {
    e.screenWidth = 360;
    e.screenHeight = 640;
    Vec3 s = cam->WorldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_NEAR(s.x, 180, 1e-3f);
    EXPECT_NEAR(s.y, 320, 1e-3f);
    // Portrait: a point 4 units right at depth 10 leaves the narrow screen.
    EXPECT_GT(cam->WorldToScreenPoint(Vec3(4, 0, 10)).x, 360);
}

}  // namespace
}  // namespace ca
