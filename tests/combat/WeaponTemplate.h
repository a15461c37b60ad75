#pragma once
// Gives a weapon made in code the data of the game's template for its type
// (data/templates/Weapon<type>.json): its pose, placements and fire interval, read from the
// file itself so that the tests and the game share one description of every weapon. A
// type with no template keeps the defaults: no pose, so it changes nothing when held.
#include <fstream>
#include <sstream>
#include <string>

#include "combat/WeaponController.h"
#include "platform/data/Json.h"

namespace ca::test {

inline void UseWeaponTemplate(WeaponController& w, int type) {
    w.Type = type;
    std::ifstream in(std::string(CA_DATA_DIR) + "/templates/Weapon" + std::to_string(type) +
                     ".json");
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    Json j;
    std::string error;
    if (!ParseJson(text.str(), j, error)) return;
    auto vec = [](const Json& a) {
        return Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    };
    for (const Json& b : j["behaviours"]) {
        if (b["class"] != "WeaponController") continue;
        w.pose = b["pose"].get<std::string>();
        w.equipPosition = vec(b["equipPosition"]);
        w.equipScale = b["equipScale"].get<float>();
        w.holdPosition = vec(b["holdPosition"]);
        w.holdScale = b["holdScale"].get<float>();
        w.holdEuler = vec(b["holdEuler"]);
        w.restEuler = vec(b["restEuler"]);
        w.shotInterval = b["shotInterval"].get<float>();
    }
}

}  // namespace ca::test
