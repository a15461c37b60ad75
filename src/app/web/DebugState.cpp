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

DebugState::DebugState() {
    Add("frame", [] { return Json(Engine::Get().clock.FrameCount()); });
    Add("realTime", [] { return Json(Engine::Get().clock.RealTime()); });
    Add("gameTime", [] { return Json(Engine::Get().clock.GameTime()); });
    Add("timeScale", [] { return Json(Engine::Get().clock.TimeScale()); });
    Add("scene", [] { return Json(Engine::Get().ActiveSceneName()); });
    Add("buildList", [] { return Json(Engine::Get().buildList); });
    Add("objects", [] { return Json(Engine::Get().scene().ObjectCount()); });
    Add("screen", [] {
        const Engine& e = Engine::Get();
        return Json::array({e.screenWidth, e.screenHeight});
    });
    Add("input", [] {
        const Input& in = Engine::Get().input;
        return Json{{"held", in.PointerHeld()},
                    {"pointer", Pair(in.PointerPosition())},
                    {"down", Pair(in.PointerDownPosition())}};
    });
    // The axes the game steers by: the scene's joystick, or where the scene has none, what
    // a joystick of the default size would read from the same input.
    Add("joystick", [] {
        static const FloatingJoystick kDefault;
        Ref<FloatingJoystick> j = Engine::Get().scene().FindFirst<FloatingJoystick>();
        Vec2 axes = j ? j->Axes() : kDefault.AxesFor(Engine::Get().input);
        return Json{{"axes", Pair(axes)}, {"inScene", static_cast<bool>(j)}};
    });
    // The player's leader is the first object tagged "Player"; heading in degrees about +y,
    // 0 along world +z and 90 along world +x.
    Add("player", []() -> Json {
        Ref<Object> p = Engine::Get().scene().FindWithTag(tags::kPlayer);
        if (!p) return nullptr;
        Vec3 f = p->transform.Forward();
        return Json{{"position", Triple(p->transform.Position())},
                    {"heading", std::atan2(f.x, f.z) * kRadToDeg}};
    });
    Add("settings", [] {
        Json all = Json::object();
        for (const auto& [key, value] : Engine::Get().settings().All()) all[key] = value;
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
