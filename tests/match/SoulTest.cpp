/*
 * Runs a Soul for a second of game time at a rising and a falling speed, then freezes the clock
 * and checks that it stays put.
 */
#include <gtest/gtest.h>

#include "match/Soul.h"
#include "platform/Engine.h"

namespace ca {
namespace {

TEST(Soul, MovesStraightUpOrDownOnGameTimeOnly) {
    const struct {
        float speed;
        float yAfterOneSecond;
    } cases[] = {{2, 3}, {-1.5f, -0.5f}};
    for (auto c : cases) {
        Engine e;
        Ref<Object> o = e.scene().Create("Soul");
        o->transform.SetPosition(Vec3(4, 1, -2));
        o->Add<Soul>().speed = c.speed;
        // 50 x 0.02 s is one second, so from y = 1 speed 2 ends at 3 and speed -1.5 at -0.5.
        for (int i = 0; i < 50; ++i) e.Frame(0.02);  // 50 physics steps
        Vec3 p = o->transform.Position();
        EXPECT_NEAR(p.y, c.yAfterOneSecond, 1e-4f) << c.speed;
        EXPECT_EQ(p.x, 4);
        EXPECT_EQ(p.z, -2);

        // A frozen match runs no physics steps, so the soul stops.
        e.clock.SetTimeScale(0);
        for (int i = 0; i < 50; ++i) e.Frame(0.02);
        EXPECT_EQ(o->transform.Position(), p) << c.speed;
    }
}

}  // namespace
}  // namespace ca
