/*
 * Turns JSON text into objects of a scene in two passes per file. BuildObject walks the object
 * tree, makes or clones each object, sets its plain properties and queues its behaviour entries;
 * ApplyBehaviourFields then runs the queue through JsonFieldReader, so a handle may name an id
 * that stands further down the file. A name of a template goes through Template, which loads it by
 * the same two passes with its own FileState and keeps the result for later requests. Errors
 * travel up as strings, empty meaning success, and the first one ends the load.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace ca {

// Lives for the load of one file, scene or template. Since the ids belong to it, an id inside a
// template cannot be seen from the scene that clones it, and two files may use the same id.
struct SceneLoader::FileState {
    std::string file;
    std::map<std::string, ObjectId> ids;
    // The first object built without a parent; generation 0 means none yet. LoadTemplate reads it
    // to find the template's root.
    ObjectId rootId;
    // A behaviour that exists but whose fields wait for the second pass. `json` points into the
    // parsed document, which must neither move nor die before the queue has run.
    struct Pending {
        RefBase behaviour;
        const Json* json;
        std::string path;
    };
    std::vector<Pending> pending;
};

namespace {

std::string Where(const std::string& file, const std::string& path, const std::string& what) {
    return file + ": " + path + ": " + what;
}

// A number within kDataBound.
bool ReadBounded(const Json& j, float& out) {
    return ReadFloat(j, out) && std::fabs(out) <= kDataBound;
}

// The size is checked before anything is written, so `out` needs room for maxN floats. Entries
// past the array's end keep what the caller put there. A failure halfway leaves earlier entries
// written, so callers read into a scratch array.
bool ReadVec(const Json& j, int minN, int maxN, float* out) {
    if (!j.is_array() || int(j.size()) < minN || int(j.size()) > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadBounded(j[i], out[i])) return false;
    return true;
}

const std::string kBoundText = "within +-" + std::to_string(int(kDataBound));

// The isfinite test is needed for NaN, which compares false with everything and would pass the
// bound alone.
bool WithinWorld(Vec3 v) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kDataBound) return false;
    return true;
}

// Longer than any name, tag or label a screen can show; a text of megabytes would be laid
// out again in every frame.
constexpr size_t kMaxTextLength = 4096;
const std::string kTextExpected =
    "expected a string of at most " + std::to_string(kMaxTextLength) + " bytes";
bool IsText(const Json& j) {
    return j.is_string() && j.get_ref<const std::string&>().size() <= kMaxTextLength;
}

// Templates referring onward, one inside the building of the other: the game's go three deep.
constexpr size_t kMaxTemplateChain = 32;

// A list longer than this is no scene's: the longest lists hold a crowd or a spawn grid.
constexpr size_t kMaxListLength = 10000;
// Objects one scene load may make: some seventy times the arena's, and few enough that a
// hostile file is refused in a moment instead of loading for minutes.
constexpr size_t kMaxObjects = 20000;

// Far more than any scene needs; much deeper trees would overflow the stack of the
// recursive builders (this loader, cloning, transforms) before memory runs out.
constexpr int kMaxDepth = 64;

// Counts `o` itself and its ancestors: 0 for null, 1 for an object without a parent.
int Depth(const Object* o) {
    int d = 0;
    for (; o; o = o->transform.ParentObject()) ++d;
    return d;
}

// The name becomes part of a file path, so letters, digits, '_' and '-' are let through and
// nothing else: '../x' fails at its first dot. The cast matters because isalnum is undefined for a
// negative char.
bool ValidTemplateName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Sets a behaviour's fields from its JSON entry, checking every value's type.
class JsonFieldReader final : public FieldVisitor {
public:
    using Resolver = std::string (*)(void* ctx, const std::string& text, RefBase& out,
                                     const RefKind& kind);
    JsonFieldReader(const Json& j, std::string path, Resolver resolve, void* ctx)
        : path_(std::move(path)), resolve_(resolve), ctx_(ctx) {
        stack_.push_back(&j);
    }
    // Holds the first problem. Once it is set, Take returns null and later fields are left alone,
    // so a behaviour's Fields can run to its end without checks of its own.
    std::string error;
    // Names asked for at the top level, whether or not the entry has them. ApplyBehaviourFields
    // holds the entry's keys against this set.
    std::set<std::string> used;

    // The pattern for the other overloads too: an absent key leaves `v` as it was, so a new
    // behaviour keeps its default and an instance keeps what it was cloned with.
    void Field(const char* name, bool& v) override {
        if (const Json* j = Take(name)) {
            if (!j->is_boolean()) return Fail(name, "expected true or false");
            v = j->get<bool>();
        }
    }
    void Field(const char* name, int& v) override {
        Field(name, v, IntRange{INT32_MIN, INT32_MAX});
    }
    void Field(const char* name, int& v, IntRange range) override {
        if (const Json* j = Take(name)) {
            const std::string expected = range.min == INT32_MIN && range.max == INT32_MAX
                                             ? std::string("expected a 32-bit whole number")
                                             : "expected a whole number from " +
                                                   std::to_string(range.min) + " to " +
                                                   std::to_string(range.max);
            if (!j->is_number_integer()) return Fail(name, "expected a whole number");
            // Numbers above INT64_MAX are held unsigned; read as int64 they would wrap negative.
            if (j->is_number_unsigned() && j->get<uint64_t>() > INT32_MAX)
                return Fail(name, expected);
            // Past the unsigned test the value fits int64, so nothing wraps here. With a range of
            // 0 to 10, 11 fails on the next line, while 3000000000 already failed above.
            auto x = j->get<int64_t>();
            if (x < range.min || x > range.max) return Fail(name, expected);
            v = static_cast<int>(x);
        }
    }
    void Field(const char* name, float& v) override {
        Field(name, v, FloatRange{-kDataBound, kDataBound});
    }
    void Field(const char* name, float& v, FloatRange range) override {
        if (const Json* j = Take(name)) {
            float x = 0;
            // kDataBound is tested as well, so a field that states a wider range does not escape
            // it.
            if (!ReadFloat(*j, x) || x < range.min || x > range.max || std::fabs(x) > kDataBound)
                return Fail(name, "expected a number from " + Number(range.min) + " to " +
                                      Number(range.max));
            v = x;
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const Json* j = Take(name)) {
            if (!IsText(*j)) return Fail(name, kTextExpected);
            v = j->get<std::string>();
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (const Json* j = Take(name)) {
            float f[3];
            if (!ReadVec(*j, 3, 3, f)) return Fail(name, "expected [x, y, z], each " + kBoundText);
            v = Vec3(f[0], f[1], f[2]);
        }
    }
    void Field(const char* name, Vec4& v) override {
        if (const Json* j = Take(name)) {
            // Alpha starts at 1 because ReadVec leaves it alone for three numbers: [0.2, 0.4, 0.6]
            // becomes (0.2, 0.4, 0.6, 1).
            float f[4] = {0, 0, 0, 1};
            if (!ReadVec(*j, 3, 4, f))
                return Fail(name, "expected [r, g, b] or [r, g, b, a], each " + kBoundText);
            v = Vec4(f[0], f[1], f[2], f[3]);
        }
    }
    void Field(const char* name, RefBase& r, const RefKind& kind) override {
        if (const Json* j = Take(name)) {
            // An explicit null clears the handle, unlike an absent key, so an instance can drop a
            // target its template set.
            if (j->is_null()) {
                r.Reset();
                return;
            }
            if (!j->is_string())
                return Fail(name, std::string("expected the id of ") + Article(kind) + " or null");
            std::string problem = resolve_(ctx_, j->get<std::string>(), r, kind);
            if (!problem.empty()) Fail(name, problem);
        }
    }
    // Takes over the JSON array's length; an absent key keeps the list. Each element is pushed on
    // stack_ while it is visited, so a null name reads the element itself and a real name looks
    // inside it: `x` of element 1 in `points` is reported as 'points[1].x' after the entry's path.
    void List(const char* name, ListAccess& list) override {
        const Json* j = Take(name);
        if (!j) return;
        if (!j->is_array()) return Fail(name, "expected a list");
        if (j->size() > kMaxListLength)
            return Fail(name, "expected a list of at most " + std::to_string(kMaxListLength));
        list.Resize(j->size());
        std::string base = Path(name);
        for (size_t i = 0; i < j->size() && error.empty(); ++i) {
            elementPath_.push_back(base + "[" + std::to_string(i) + "]");
            stack_.push_back(&(*j)[i]);
            list.VisitElement(*this, i);
            stack_.pop_back();
            elementPath_.pop_back();
        }
    }

private:
    static std::string Number(float x) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(x));
        return text;
    }
    static std::string Article(const RefKind& k) {
        return k.accepts ? std::string("an object with a ") + k.name : "an object";
    }
    // The value for `name` in the current JSON object, or the current list element.
    const Json* Take(const char* name) {
        if (!error.empty()) return nullptr;
        const Json* top = stack_.back();
        if (!name) return top;
        // Only names of the entry itself count. A name used inside a list element would otherwise
        // make the same name at the top level pass as known.
        if (stack_.size() == 1) used.insert(name);
        auto it = top->find(name);
        return it == top->end() ? nullptr : &*it;
    }
    std::string Path(const char* name) const {
        if (!name) return elementPath_.back();
        return (elementPath_.empty() ? path_ : elementPath_.back()) + "." + name;
    }
    void Fail(const char* name, const std::string& what) {
        if (error.empty()) error = Path(name) + ": " + what;
    }

    std::string path_;
    std::vector<const Json*> stack_;
    std::vector<std::string> elementPath_;
    Resolver resolve_;
    void* ctx_;
};

}  // namespace

// The registry is kept by reference and must outlive the loader.
SceneLoader::SceneLoader(const ClassRegistry& classes, std::string dataDir)
    : classes_(classes), dataDir_(std::move(dataDir)) {}

std::string SceneLoader::Load(const std::string& path, Scene& scene) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return error;
    return LoadText(text, path, scene);
}

// Sets scene_ first, because BuildObject and the templates it loads create their objects there.
// Nothing is undone on an error: objects made before it stay in the scene.
std::string SceneLoader::LoadText(const std::string& text, const std::string& path, Scene& scene) {
    scene_ = &scene;
    Json doc;
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) return path + ": " + parseError;
    FileState f{path, {}, {}, {}};
    if (!doc.is_object()) return Where(path, "$", "expected an object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") return Where(path, "$." + it.key(), "unknown key");
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array())
        return Where(path, "$.objects", "expected a list of objects");
    for (size_t i = 0; i < objs->size(); ++i) {
        std::string e =
            BuildObject(f, (*objs)[i], "$.objects[" + std::to_string(i) + "]", nullptr, false);
        if (!e.empty()) return e;
    }
    // Starts only after the last object is built, when f.ids is complete: objects[0] may point at
    // an id given in objects[5]. `doc` lives until the return, so the queued pointers into it
    // hold.
    for (auto& p : f.pending) {
        Behaviour* b = ResolveBehaviour(p.behaviour.id, p.behaviour.slot);
        std::string e = ApplyBehaviourFields(f, *b, *p.json, p.path);
        if (!e.empty()) return e;
    }
    return {};
}

// Recurses over children, with `parent` null at the top. `asTemplate` decides between template
// objects and scene objects and is passed down unchanged, so one tree does not mix them.
std::string SceneLoader::BuildObject(FileState& f, const Json& j, const std::string& path,
                                     Object* parent, bool asTemplate) {
    static const std::set<std::string> kKeys = {"id",       "name",     "tag",   "active",
                                                "position", "rotation", "scale", "behaviours",
                                                "children", "template"};
    if (!j.is_object()) return Where(f.file, path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kKeys.count(it.key())) return Where(f.file, path + "." + it.key(), "unknown key");
    // A parent at level 64 has Depth 64, so its child would be the 65th level and is refused
    // before it is made.
    if (Depth(parent) >= kMaxDepth)
        return Where(f.file, path,
                     "expected at most " + std::to_string(kMaxDepth) + " levels of children");

    Object* o = nullptr;
    bool instance = j.contains("template");
    if (instance) {
        const Json& t = j["template"];
        if (!t.is_string()) return Where(f.file, path + ".template", "expected a template name");
        // Templates therefore reach each other only through '@Name' handles in their fields.
        if (asTemplate)
            return Where(f.file, path + ".template", "a template cannot hold template instances");
        Ref<Object> tmpl;
        std::string e = Template(t.get<std::string>(), tmpl);
        if (!e.empty()) return Where(f.file, path + ".template", e);
        o = scene_->CloneAsChild(tmpl, parent ? parent->Self() : Ref<Object>()).Get();
    } else {
        std::string name = "Object";
        if (auto n = j.find("name"); n != j.end()) {
            if (!IsText(*n)) return Where(f.file, path + ".name", kTextExpected);
            name = n->get<std::string>();
        }
        Ref<Object> pr = parent ? parent->Self() : Ref<Object>();
        o = (asTemplate ? scene_->CreateTemplate(name, pr) : scene_->Create(name, pr)).Get();
    }
    if (scene_->ObjectCount() > kMaxObjects)
        return Where(f.file, path,
                     "the scene would hold more than " + std::to_string(kMaxObjects) + " objects");
    if (!parent && f.rootId.generation == 0) f.rootId = o->Id();
    if (auto n = j.find("name"); n != j.end()) {
        if (!IsText(*n)) return Where(f.file, path + ".name", kTextExpected);
        o->name = n->get<std::string>();
    }
    if (auto t = j.find("tag"); t != j.end()) {
        if (!IsText(*t)) return Where(f.file, path + ".tag", kTextExpected);
        const std::string tag = t->get<std::string>();
        if (!classes_.HasTag(tag))
            return Where(f.file, path + ".tag", "expected a known tag, not '" + tag + "'");
        o->tag = tag;
    }
    if (auto id = j.find("id"); id != j.end()) {
        if (!IsText(*id)) return Where(f.file, path + ".id", kTextExpected);
        if (!f.ids.emplace(id->get<std::string>(), o->Id()).second)
            return Where(f.file, path + ".id",
                         "the id '" + id->get<std::string>() + "' is used twice");
    }
    float v[3];
    if (auto p = j.find("position"); p != j.end()) {
        if (!ReadVec(*p, 3, 3, v))
            return Where(f.file, path + ".position", "expected [x, y, z], each " + kBoundText);
        o->transform.SetLocalPosition(Vec3(v[0], v[1], v[2]));
    }
    if (auto r = j.find("rotation"); r != j.end()) {
        if (!ReadVec(*r, 3, 3, v))
            return Where(f.file, path + ".rotation",
                         "expected Euler degrees [x, y, z], each " + kBoundText);
        o->transform.SetLocalEuler(Vec3(v[0], v[1], v[2]));
    }
    if (auto s = j.find("scale"); s != j.end()) {
        if (!ReadVec(*s, 3, 3, v))
            return Where(f.file, path + ".scale", "expected [x, y, z], each " + kBoundText);
        o->transform.SetLocalScale(Vec3(v[0], v[1], v[2]));
    }
    // Each value may be in bounds and still, through the parents' scales, put the object
    // where float sums overflow: the world place and size are held to the same bound.
    if (!WithinWorld(o->transform.Position()))
        return Where(f.file, path + ".position",
                     "puts the object outside the world (each coordinate " + kBoundText + ")");
    if (!WithinWorld(o->transform.LossyScale()))
        return Where(f.file, path + ".scale",
                     "makes the object larger than the world (each factor " + kBoundText + ")");
    if (auto bs = j.find("behaviours"); bs != j.end()) {
        if (!bs->is_array()) return Where(f.file, path + ".behaviours", "expected a list");
        for (size_t i = 0; i < bs->size(); ++i) {
            const Json& b = (*bs)[i];
            std::string bpath = path + ".behaviours[" + std::to_string(i) + "]";
            if (!b.is_object() || !b.contains("class") || !b["class"].is_string())
                return Where(f.file, bpath, "expected an object with a \"class\" name");
            std::string cls = b["class"].get<std::string>();
            Behaviour* target = nullptr;
            if (instance) {
                // Matches by class name and stops at the first, so two entries of one class on an
                // instance both set the same behaviour; the queue runs in order and the later
                // entry wins where they share a field.
                for (auto& existing : o->Behaviours())
                    if (cls == existing->ClassName()) {
                        target = existing.get();
                        break;
                    }
                if (!target) return Where(f.file, bpath + ".class", "the template has no " + cls);
            } else {
                auto made = classes_.Make(cls);
                if (!made) return Where(f.file, bpath + ".class", "unknown class '" + cls + "'");
                target = &o->AddBehaviour(std::move(made));
            }
            f.pending.push_back({target->Handle(), &b, bpath});
        }
    }
    // Children come after this object's own placing, since the checks of their world place and
    // scale depend on the finished transforms of their parents.
    if (auto cs = j.find("children"); cs != j.end()) {
        if (!cs->is_array()) return Where(f.file, path + ".children", "expected a list");
        for (size_t i = 0; i < cs->size(); ++i) {
            std::string e = BuildObject(f, (*cs)[i], path + ".children[" + std::to_string(i) + "]",
                                        o, asTemplate);
            if (!e.empty()) return e;
        }
    }
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) return Where(f.file, path + ".active", "expected true or false");
        o->SetActive(a->get<bool>());
    }
    return {};
}

// Lets the behaviour's own Fields method drive the reader, then refuses keys it never asked for. A
// handle met on the way may load a template, so this can recurse through Template and
// LoadTemplate.
std::string SceneLoader::ApplyBehaviourFields(FileState& f, Behaviour& b, const Json& j,
                                              const std::string& path) {
    struct Ctx {
        SceneLoader* self;
        FileState* f;
    } ctx{this, &f};
    auto resolve = [](void* c, const std::string& text, RefBase& out,
                      const RefKind& kind) -> std::string {
        auto* x = static_cast<Ctx*>(c);
        Ref<Object> target;
        // '@Foe' asks for the template Foe, while 'Foe' is looked up among this file's ids.
        if (!text.empty() && text[0] == '@') {
            std::string e = x->self->Template(text.substr(1), target);
            if (!e.empty()) return e;
        } else {
            auto it = x->f->ids.find(text);
            if (it == x->f->ids.end()) return "no object has the id '" + text + "'";
            target = Ref<Object>(it->second, RefBase::kNoSlot);
        }
        Object* o = target.Get();
        if (!o) return "'" + text + "' is gone";
        if (!kind.accepts) {
            out = target;
            return {};
        }
        // The field wants a behaviour, yet the file names an object: the first behaviour the kind
        // accepts is taken and its index becomes the slot. If those at 0 and 1 are refused and 2
        // fits, the handle gets slot 2.
        for (size_t i = 0; i < o->Behaviours().size(); ++i)
            if (kind.accepts(*o->Behaviours()[i])) {
                out = RefBase{o->Id(), static_cast<uint16_t>(i)};
                return {};
            }
        return "'" + text + "' has no " + kind.name;
    };
    JsonFieldReader reader(j, path, resolve, &ctx);
    b.Fields(reader);
    // Must come before the key check: after an error Take stops filling `used`, and good keys
    // would be reported as unknown. The reader's message already starts with the entry's path.
    if (!reader.error.empty()) return f.file + ": " + reader.error;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "class" && !reader.used.count(it.key()))
            return Where(f.file, path + "." + it.key(),
                         std::string("unknown field of ") + b.ClassName());
    return {};
}

// A finished template is handed out again from templates_, so later requests share one object and
// do not read the file. A failed one is not entered there.
std::string SceneLoader::Template(const std::string& name, Ref<Object>& out) {
    if (!ValidTemplateName(name)) return "'" + name + "' is not a template name";
    // A template that refers back to itself, directly or through others, is refused: the
    // clone of one would make another clone, until the stack runs out.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        // Starts at the earlier use and not at the outermost template: with loading_ holding S, A,
        // B and a request for A, the text is 'A -> B -> A'.
        std::string chain;
        for (auto it = std::find(loading_.begin(), loading_.end(), name); it != loading_.end();
             ++it)
            chain += *it + " -> ";
        return "templates refer to each other in a loop: " + chain + name;
    }
    if (auto it = templates_.find(name); it != templates_.end()) {
        out = it->second;
        return {};
    }
    // Each template a template refers to is built inside the building of the first: a
    // chain of thousands of files would run out of stack.
    if (loading_.size() >= kMaxTemplateChain)
        return "templates refer onward more than " + std::to_string(kMaxTemplateChain) +
               " deep: " + loading_.front() + " -> ... -> " + loading_.back() + " -> " + name;
    std::string path = dataDir_ + "/templates/" + name + ".json";
    // The name stays for as long as the template is being built and is popped after a returned
    // error too. Left behind, it would make the next request look like a loop.
    loading_.push_back(name);
    std::string e = LoadTemplate(name, path, out);
    loading_.pop_back();
    return e;
}

std::string SceneLoader::LoadTemplate(const std::string& name, const std::string& path,
                                      Ref<Object>& out) {
    std::string text, readError;
    if (!ReadTextFile(path, text, readError))
        return "no template '" + name + "' (" + readError + ")";
    Json doc;
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) return path + ": " + parseError;
    // Kept alive for the pending field entries, which point into it.
    docs_.push_back(std::make_unique<Json>(std::move(doc)));
    FileState f{path, {}, {}, {}};
    // Setting fields may load other templates and grow docs_. That moves the unique_ptrs but not
    // the Json they own, so pointers into this document stay valid.
    std::string e = BuildObject(f, *docs_.back(), "$", nullptr, true);
    if (!e.empty()) return e;
    Ref<Object> root = Ref<Object>(f.rootId, RefBase::kNoSlot);
    for (auto& p : f.pending) {
        Behaviour* b = ResolveBehaviour(p.behaviour.id, p.behaviour.slot);
        e = ApplyBehaviourFields(f, *b, *p.json, p.path);
        if (!e.empty()) return e;
    }
    // Entered only once the queued fields are set, so templates_ does not hand out a half-built
    // template; until then loading_ is what catches a request for it.
    templates_[name] = root;
    out = root;
    return {};
}

}  // namespace ca
