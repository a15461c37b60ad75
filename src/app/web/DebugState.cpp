#include "app/web/DebugState.h"

#include <cmath>

#include "combat/GameTags.h"
#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"

namespace ca {

namespace {
Json Pair(Vec2 v) {
    return Json::array({v.x, v.y});
}
Json Triple(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}
}  // namespace

DebugState::DebugState(Engine& engine) {
    Add("frame", [&engine] { return Json(engine.clock.FrameCount()); });
    Add("realTime", [&engine] { return Json(engine.clock.RealTime()); });
    Add("gameTime", [&engine] { return Json(engine.clock.GameTime()); });
    Add("timeScale", [&engine] { return Json(engine.clock.TimeScale()); });
    Add("scene", [&engine] { return Json(engine.ActiveSceneName()); });
    Add("buildList", [&engine] { return Json(engine.buildList); });
    Add("objects", [&engine] { return Json(engine.scene().ObjectCount()); });
    Add("screen", [&engine] { return Json::array({engine.screenWidth, engine.screenHeight}); });
    Add("input", [&engine] {
        const Input& in = engine.input;
        return Json{{"held", in.PointerHeld()},
                    {"pointer", Pair(in.PointerPosition())},
                    {"down", Pair(in.PointerDownPosition())}};
    });
    // The axes the game steers by: the scene's joystick, or where the scene has none, what
    // a joystick of the default size would read from the same input.
    Add("joystick", [&engine] {
        static const FloatingJoystick kDefault;
        Ref<FloatingJoystick> j = engine.scene().FindFirst<FloatingJoystick>();
        Vec2 axes = j ? j->Axes() : kDefault.AxesFor(engine.input);
        return Json{{"axes", Pair(axes)}, {"inScene", static_cast<bool>(j)}};
    });
    // The player's leader is the first object tagged "Player"; heading in degrees about +y,
    // 0 along world +z and 90 along world +x.
    Add("player", [&engine]() -> Json {
        Ref<Object> p = engine.scene().FindWithTag(tags::kPlayer);
        if (!p) return nullptr;
        Vec3 f = p->transform.Forward();
        return Json{{"position", Triple(p->transform.Position())},
                    {"heading", std::atan2(f.x, f.z) * kRadToDeg}};
    });
    Add("settings", [&engine] {
        Json all = Json::object();
        for (const auto& [key, value] : engine.settings().All()) all[key] = value;
        return all;
    });
}

void DebugState::Add(const std::string& name, Probe probe) {
    for (auto& [n, p] : probes_)
        if (n == name) {
            p = std::move(probe);
            return;
        }
    probes_.emplace_back(name, std::move(probe));
}

std::string DebugState::Text() const {
    Json out = Json::object();
    for (const auto& [name, probe] : probes_) out[name] = probe();
    // Names come from data files: a stray byte must not make the whole answer fail.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ca
