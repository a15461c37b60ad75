/*
 * Turns the running scene into JSON and that JSON into a short hash. DumpState gathers clock,
 * settings and objects, DumpFields lets a behaviour write itself through JsonFieldWriter, and
 * StateHash digests the text. Members stay in the order they are added, so the order of these
 * steps and of the objects is part of what is hashed.
 */
#include "platform/data/StateDump.h"

#include <cstdio>

#include "platform/Engine.h"

namespace ca {

namespace {

// A target that no longer resolves becomes null; otherwise only the object's index is shown, not
// which of its behaviours the handle means.
Json RefJson(const RefBase& r) {
    Object* o = ResolveObject(r.id);
    if (!o) return nullptr;
    return o->Id().index;
}

Json VecJson(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

// Writes each visited field into a JSON object (or, for list elements, an array).
class JsonFieldWriter final : public FieldVisitor {
public:
    Json out = Json::object();

    bool WritesGameState() const override { return true; }
    void Field(const char* n, bool& v) override { Put(n, v); }
    void Field(const char* n, int& v) override { Put(n, v); }
    void Field(const char* n, float& v) override { Put(n, v); }
    void Field(const char* n, std::string& v) override { Put(n, v); }
    void Field(const char* n, Vec3& v) override { Put(n, VecJson(&v.x, 3)); }
    void Field(const char* n, Vec4& v) override { Put(n, VecJson(&v.x, 4)); }
    void Field(const char* n, RefBase& r, const RefKind&) override { Put(n, RefJson(r)); }
    // A separate writer gathers the elements in an array, where Put appends values that come
    // without a name.
    void List(const char* n, ListAccess& list) override {
        JsonFieldWriter inner;
        inner.out = Json::array();
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(inner, i);
        Put(n, std::move(inner.out));
    }

private:
    void Put(const char* n, Json v) {
        if (n) {
            out[n] = std::move(v);
        } else {
            out.push_back(std::move(v));
        }
    }
};

}  // namespace

Json DumpFields(Behaviour& b) {
    JsonFieldWriter w;
    b.Fields(w);
    // `out` is a member, so without the move a plain return would copy the whole tree.
    return std::move(w.out);
}

Json DumpState(Engine& engine) {
    Json d = Json::object();
    d["frame"] = engine.clock.FrameCount();
    d["time_scale"] = engine.clock.TimeScale();
    Json settings = Json::object();
    for (auto& [k, v] : engine.settings().All()) settings[k] = v;
    d["settings"] = std::move(settings);
    Json objects = Json::array();
    for (Object* o : engine.scene().Objects()) {
        Json j = Json::object();
        j["id"] = o->Id().index;
        j["name"] = o->name;
        j["tag"] = o->tag.Name();
        j["active"] = o->ActiveSelf();
        Object* p = o->transform.ParentObject();
        j["parent"] = p ? Json(p->Id().index) : Json(nullptr);
        Vec3 pos = o->transform.Position();
        Vec3 rot = o->transform.Euler();
        j["position"] = VecJson(&pos.x, 3);
        j["rotation"] = VecJson(&rot.x, 3);
        Json behaviours = Json::object();
        for (auto& b : o->Behaviours()) {
            // A second behaviour of the same class shows as "Class#2".
            std::string key = b->ClassName();
            // Without a free key the next behaviour would overwrite the one before: three of class
            // Body become Body, Body#2 and Body#3.
            for (int n = 2; behaviours.contains(key); ++n)
                key = std::string(b->ClassName()) + "#" + std::to_string(n);
            behaviours[key] = DumpFields(*b);
        }
        j["behaviours"] = std::move(behaviours);
        objects.push_back(std::move(j));
    }
    d["objects"] = std::move(objects);
    return d;
}

std::string StateHash(const Json& dump) {
    std::string text = DumpJson(dump);
    uint64_t h = 1469598103934665603ULL;
    // Unsigned bytes keep values above 127 from being sign-extended into the upper bits of `h`;
    // the multiplication wraps modulo 2^64.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Sixteen digits and the terminator; zero padding keeps every hash the same length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace ca
