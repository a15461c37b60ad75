/*
 * Checks that the camera keeps the distance it had from its target at the start, copies the
 * target's movement but not its turning, and stays put once the target is gone. The scene comes
 * from a JSON file written on the spot, and a small Walker behaviour added in code moves the
 * target.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameClasses.h"
#include "match/CameraMove.h"
#include "platform/Engine.h"
#include "platform/data/StateDump.h"

namespace ca {
namespace {

// Moves and turns its object in the frame phase, as the player's leader would.
struct Walker : BehaviourOf<Walker> {
    static constexpr const char* kClass = "Walker";
    Vec3 step{0};
    float turn = 0;  // degrees of yaw per frame
    void Frame() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + step);
        // The yaw is multiplied on the left, so it turns about the world's vertical axis.
        t.SetRotation(FromEuler(Vec3(0, turn, 0)) * t.Rotation());
    }
};

TEST(CameraMove, FollowsTheTargetInTheSameFrameAndNeverTurns) {
    Engine e;
    RegisterGameClasses(e.classes);
    std::string path = ::testing::TempDir() + "/camera_move.json";
    std::ofstream(path) << R"({"objects": [
        {"id": "t", "name": "Target", "position": [3, 0, 4]},
        {"name": "Camera", "tag": "MainCamera", "position": [3, 12, -6], "rotation": [50, 0, 0],
         "behaviours": [{"class": "Camera"}, {"class": "CameraMove", "_target": "t"}]}
    ]})";
    ASSERT_EQ(e.LoadSceneFile(path, "Test"), "");
    Ref<Object> target = e.scene().Find("Target");
    Ref<Object> camera = e.scene().Find("Camera");
    Walker& walker = target->Add<Walker>();
    Quat look = camera->transform.Rotation();

    e.Frame(0.02);
    EXPECT_EQ(camera->transform.Position(), Vec3(3, 12, -6)) << "nothing moved yet";
    // The offset is target minus camera: (3, 0, 4) - (3, 12, -6) = (0, -12, 10).
    EXPECT_EQ(DumpFields(*camera->GetRaw<CameraMove>())["_offset"], Json({0.0, -12.0, 10.0}));

    walker.step = Vec3(1, 0, 2);
    walker.turn = 90;
    e.Frame(0.02);
    // The target now stands at (4, 0, 6); taking the offset away gives (4, 12, -4).
    Vec3 p = camera->transform.Position();
    EXPECT_NEAR(p.x, 4, 1e-5f);
    EXPECT_NEAR(p.y, 12, 1e-5f);
    EXPECT_NEAR(p.z, -4, 1e-5f);
    EXPECT_EQ(camera->transform.Rotation(), look) << "turning the target does not turn the camera";

    // A destroyed target leaves the camera where it stands.
    e.scene().Destroy(target);
    e.Frame(0.02);
    e.Frame(0.02);
    // The target takes one last step in the frame that removes it, and the camera follows that
    // step; the second frame adds nothing.
    EXPECT_EQ(camera->transform.Position(), p + Vec3(1, 0, 2));
}

}  // namespace
}  // namespace ca
