// Fuzzes the scene and template loader with the game's classes and the engine's: any input
// must load or give one message naming the file, and a scene that loads must survive its
// created hooks, a few frames and a state dump. scripts/fuzz seeds it with every shipped
// scene and template besides the corpus in fuzz/corpus/scene_loader.
//
// An input is scene text, optionally followed by a line "---" and the text of a template
// named "Fuzz", which the scene (or the fixed templates) may instance or refer to.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameClasses.h"
#include "platform/Engine.h"
#include "platform/data/StateDump.h"
#include "platform/physics/Collider.h"

namespace ca {
namespace {

// Clones left for this input: a prefab that spawns itself would otherwise recurse forever,
// which is the data's fault, not the loader's.
int g_cloneBudget = 0;

// Every kind of field the loader reads, handles and lists included.
struct Probe : BehaviourOf<Probe> {
    static constexpr const char* kClass = "Probe";
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vec3 offset{0};
    Color tint{1};
    Ref<Object> self;
    Ref<Object> other;
    Ref<Probe> peer;
    Ref<Collider> body;
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Probe>> probes;
    std::vector<int> numbers;
    std::vector<Vec3> points;
    std::vector<std::vector<float>> rows;
    std::vector<std::string> words;

    void Fields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("self", self);
        v.Field("other", other);
        v.Field("peer", peer);
        v.Field("body", body);
        v.Field("objects", objects);
        v.Field("probes", probes);
        v.Field("numbers", numbers);
        v.Field("points", points);
        v.Field("rows", rows);
        v.Field("words", words);
    }
};

// Clones, reparents, deactivates and destroys through its handles, the way game code does
// once a scene runs, so that handles left dangling by the data show up.
struct FuzzSpawner : BehaviourOf<FuzzSpawner> {
    static constexpr const char* kClass = "FuzzSpawner";
    Ref<Object> prefab;
    Ref<Object> parent;
    Ref<Object> victim;
    Ref<Probe> watched;
    int copies = 0;
    float delay = 0;
    bool toggle = false;
    std::vector<Ref<Object>> spawned;

    void Fields(FieldVisitor& v) override {
        v.Field("prefab", prefab);
        v.Field("parent", parent);
        v.Field("victim", victim);
        v.Field("watched", watched);
        v.Field("copies", copies);
        v.Field("delay", delay);
        v.Field("toggle", toggle);
        v.Field("spawned", spawned);
    }
    void Created() override {
        Scene& scene = GetObject().GetScene();
        // A few copies are enough to reach every path; the count comes from the data.
        int n = copies < 0 ? 0 : (copies > 4 ? 4 : copies);
        for (int i = 0; i < n && prefab && g_cloneBudget > 0; ++i) {
            --g_cloneBudget;  // before cloning: the copy's own created hook runs inside Clone
            spawned.push_back(scene.Clone(prefab, Vec3(float(i), 0, 0), Identity(), parent));
        }
    }
    void Frame() override {
        Scene& scene = GetObject().GetScene();
        if (toggle && victim) victim->SetActive(!victim->ActiveSelf());
        if (victim) scene.Destroy(victim, delay);
        if (watched) watched->count += 1;
        for (auto& s : spawned)
            if (s) scene.Destroy(s);
    }
};

std::string g_dataDir;

// The fixed templates: the game's own from data/, and a pair of which one refers to the other.
void WriteDataDir() {
    namespace fs = std::filesystem;
    std::string base = fs::temp_directory_path().string() + "/ca-scene-fuzz-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    g_dataDir = buf.data();
    fs::create_directories(g_dataDir + "/templates");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(std::string(CA_DATA_DIR) + "/templates", ec))
        fs::copy_file(e.path(), g_dataDir + "/templates/" + e.path().filename().string(), ec);
    std::ofstream(g_dataDir + "/templates/Tiny.json")
        << R"({"id": "root", "name": "Tiny", "tag": "Neutral", "behaviours": [
               {"class": "Probe", "count": 3, "self": "root", "other": "@Other",
                "objects": ["root", "kid"], "peer": "root"},
               {"class": "Collider", "isTrigger": true}],
              "children": [{"id": "kid", "name": "Kid", "behaviours": [{"class": "Probe"}]}]})";
    std::ofstream(g_dataDir + "/templates/Other.json")
        << R"({"name": "Other", "behaviours": [{"class": "Probe"},
               {"class": "FuzzSpawner", "copies": 1}]})";
}

void RemoveDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(g_dataDir, ec);
}

}  // namespace
}  // namespace ca

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ca::WriteDataDir();
    std::atexit(ca::RemoveDataDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = input, tmpl;
    if (size_t cut = input.find("\n---\n"); cut != std::string_view::npos) {
        scene = input.substr(0, cut);
        tmpl = input.substr(cut + 5);
    }
    std::string fuzzTemplate = ca::g_dataDir + "/templates/Fuzz.json";
    if (tmpl.empty()) {
        std::remove(fuzzTemplate.c_str());
    } else {
        std::ofstream(fuzzTemplate, std::ios::binary) << tmpl;
    }

    ca::g_cloneBudget = 16;
    ca::Engine engine;
    engine.dataDir = ca::g_dataDir;
    engine.classes.Add<ca::Probe>();
    engine.classes.Add<ca::FuzzSpawner>();
    ca::RegisterGameClasses(engine.classes);
    std::string error = engine.LoadSceneText(std::string(scene), "fuzz.json", "Fuzz");
    // Set CA_FUZZ_VERBOSE=1 to see what each input loads to, when checking the seeds.
    if (std::getenv("CA_FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s\n", error.empty() ? "loaded" : error.c_str());
    if (!error.empty()) {
        // Every message names the scene file and the place in it.
        if (error.rfind("fuzz.json: ", 0) != 0) std::abort();
        if (engine.scene().ObjectCount() != 0) std::abort();  // the running scene stays
        return 0;
    }
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 30);
    ca::StateHash(ca::DumpState(engine));
    return 0;
}
