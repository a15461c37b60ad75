/*
 * Loads scenes from JSON text and checks the objects, fields and handles they produce, or the
 * message they are refused with. Each test passes its text through Load, which writes it to a file
 * and hands that to the engine; an empty string means success. A behaviour with fields of many
 * types stands in for game code, and templates come from the test data folder. A failed load must
 * leave the running scene as it was, so several tests load a good scene first and look for it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Engine.h"
#include "platform/data/StateDump.h"

namespace ca {
namespace {

// Has fields of each kind the tests need: numbers, a flag, text, a vector, a colour, handles to
// objects and to a behaviour, and a list of handles.
struct Probe : BehaviourOf<Probe> {
    static constexpr const char* kClass = "Probe";
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vec3 offset{0};
    Color tint{1};
    Ref<Object> self;
    Ref<Object> other;
    Ref<Probe> peer;
    std::vector<Ref<Object>> list;
    // Left out of Fields, so scene text cannot set it and only Created changes it.
    int createdCount = 0;
    void Created() override { ++createdCount; }
    // The names given here are the keys that scene text uses and that a state dump shows. A key
    // not listed is refused as an unknown field.
    void Fields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("flag", flag);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("self", self);
        v.Field("other", other);
        v.Field("peer", peer);
        v.Field("list", list);
    }
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Classes and tags must be registered before the first Load, since a scene that names an
        // unknown one is refused.
        e.classes.Add<Probe>();
        e.classes.AddTag("Player");
        e.classes.AddTag("Neutral");
        // Templates that the tests name, such as Tiny and LoopA, are not part of the scene texts
        // and are found through this folder.
        e.dataDir = CA_TEST_DIR "/data/loader";
    }
    std::string Load(const std::string& text) {
        // ctest runs tests in parallel, so each test writes a file of its own.
        std::string path = ::testing::TempDir() + "/scene_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".json";
        // The temporary stream closes here, so the loader sees the complete text.
        std::ofstream(path) << text;
        return e.LoadSceneFile(path, "Test");
    }
    Engine e;
};

TEST_F(LoaderTest, AnUndeclaredTagIsALoadErrorAndTagsCompareByNumber) {
    // The whole message is compared: the file, the path to the bad value within the JSON, then
    // what was expected there.
    EXPECT_EQ(Load(R"({"objects": [{"name": "A", "tag": "Playr"}]})"),
              ::testing::TempDir() +
                  "/scene_AnUndeclaredTagIsALoadErrorAndTagsCompareByNumber.json: "
                  "$.objects[0].tag: expected a known tag, not 'Playr'");
    ASSERT_EQ(Load(R"({"objects": [{"name": "A", "tag": "Player"}, {"name": "B"}]})"), "");
    const Tag player{"Player"};
    EXPECT_TRUE(e.scene().Find("A")->tag == player);
    EXPECT_FALSE(e.scene().Find("B")->tag == player);
    EXPECT_TRUE(e.scene().Find("B")->tag == Tag()) << "no tag is Untagged";
    EXPECT_EQ(e.scene().FindWithTag(player), e.scene().Find("A"));
}

TEST_F(LoaderTest, BuildsObjectsFieldsAndHandles) {
    // A names "b" before B appears in the text, so a handle cannot be resolved at the moment it is
    // read. "a" and "b" are ids within this scene, while a leading "@" names a template.
    std::string err = Load(R"({"objects": [
        {"id": "a", "name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "behaviours": [{"class": "Probe", "count": 4, "speed": 2.5, "flag": true, "label": "hi",
                         "offset": [1, 0, 0], "tint": [1, 0, 0], "self": "a", "peer": "b",
                         "list": ["a", "b", null], "other": "@Tiny"}]},
        {"id": "b", "name": "B", "active": false, "behaviours": [{"class": "Probe"}],
         "children": [{"name": "C", "position": [0, 1, 0]}]},
        {"template": "Tiny", "name": "Placed", "position": [5, 0, 0],
         "behaviours": [{"class": "Probe", "count": 9}]}
    ]})");
    ASSERT_EQ(err, "");
    Scene& s = e.scene();
    Ref<Object> a = s.Find("A");
    ASSERT_TRUE(a);
    Probe* p = a->GetRaw<Probe>();
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
    EXPECT_TRUE(p->self == a);
    EXPECT_TRUE(p->peer) << "a handle to an inactive object's behaviour resolves";
    EXPECT_EQ(p->list.size(), 3u);
    // A null in a list keeps its place as an empty handle, which is why the size above is 3 and
    // not 2.
    EXPECT_FALSE(p->list[2]);
    ASSERT_TRUE(p->other);
    // The handle leads to the template itself, not to a copy placed in the scene.
    EXPECT_TRUE(p->other->IsTemplate());
    EXPECT_EQ(p->createdCount, 1);
    // Rotations are in degrees: a quarter turn about y points forward along +x.
    EXPECT_NEAR(a->transform.Forward().x, 1, 1e-6);

    // The template instance: overrides applied, its own handles remapped to the copy.
    Ref<Object> placed = s.Find("Placed");
    ASSERT_TRUE(placed);
    Probe* q = placed->GetRaw<Probe>();
    EXPECT_EQ(q->count, 9);
    // In the template this handle names the template's own object. The copy's handle must lead to
    // the copy, or its behaviours would act on the template.
    EXPECT_TRUE(q->self == placed);
    // The scene entry gives neither a tag nor children, so both come from the template.
    EXPECT_EQ(placed->tag.Name(), "Neutral");
    EXPECT_EQ(placed->transform.ChildCount(), 1);
    // A template referring to another (Tiny -> Other) loads it once.
    Probe* tiny = p->other->GetRaw<Probe>();
    ASSERT_TRUE(tiny->other);
    EXPECT_EQ(tiny->other->name, "Other");
    EXPECT_EQ(tiny->other->GetRaw<Probe>()->count, 2);
}

// A template whose handle leads back to itself made every clone clone it again until the
// stack ran out; such loops are refused with the chain of templates in the message.
TEST_F(LoaderTest, TemplatesReferringToEachOtherInALoopAreRefused) {
    // A loop is found whether it is entered through a handle, a list or a "template" key. The
    // chain starts at the template the scene names and ends where that name comes up again:
    // entering at LoopB gives LoopB -> LoopC -> LoopA -> LoopB, and the path points to the handle
    // in LoopA.json that closes it.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"behaviours": [{"class": "Probe", "other": "@Loop"}]}]})",
         "Loop.json: $.behaviours[0].other: templates refer to each other in a loop: "
         "Loop -> Loop"},
        {R"({"objects": [{"template": "Loop"}]})", "Loop -> Loop"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "list": ["@LoopB"]}]}]})",
         "LoopA.json: $.behaviours[0].other: templates refer to each other in a loop: "
         "LoopB -> LoopC -> LoopA -> LoopB"},
        {R"({"objects": [{"template": "LoopA"}]})", "LoopA -> LoopB -> LoopC -> LoopA"},
    };
    for (const Case& c : cases) {
        std::string err = Load(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        // A failure deep in a chain of templates must still come out as one line, not one line for
        // each file on the way.
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
}

TEST_F(LoaderTest, EveryKindOfBrokenFileGetsOneMessageAndTheSceneStays) {
    // This object is the marker for the loop below: a refused load that had already cleared or
    // replaced the scene would lose it.
    ASSERT_EQ(Load(R"({"objects": [{"name": "Keep"}]})"), "");
    struct Case {
        const char* text;
        const char* expected;  // a part of the message after "file: "
    } cases[] = {
        {"{\"objects\": [", "syntax error"},
        {"[1, 2]", "$: expected an object"},
        {R"({"objects": [], "extra": 1})", "$.extra: unknown key"},
        {R"({"objects": [{"behaviours": [{"class": "Nope"}]}]})",
         "$.objects[0].behaviours[0].class: unknown class 'Nope'"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "cnt": 1}]}]})",
         "$.objects[0].behaviours[0].cnt: unknown field of Probe"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "count": "x"}]}]})",
         "$.objects[0].behaviours[0].count: expected a whole number"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "count": 1.5}]}]})",
         "count: expected a whole number"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "offset": [1, 2]}]}]})",
         "offset: expected [x, y, z]"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "self": "ghost"}]}]})",
         "self: no object has the id 'ghost'"},
        {R"({"objects": [{"id": "x"}, {"behaviours": [{"class": "Probe", "peer": "x"}]}]})",
         "peer: 'x' has no Probe"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "list": ["ghost"]}]}]})",
         "$.objects[0].behaviours[0].list[0]: no object has the id 'ghost'"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "other": "@Missing"}]}]})",
         "other: no template 'Missing'"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "other": "@../../etc/passwd"}]}]})",
         "is not a template name"},
        {R"({"objects": [{"id": "d"}, {"id": "d"}]})", "the id 'd' is used twice"},
        {R"({"objects": [{"position": "up"}]})", "$.objects[0].position: expected [x, y, z]"},
        // Numbers that do not fit: above INT64_MAX they once wrapped to -1, and beyond
        // float's range they became infinities.
        {R"({"objects": [{"behaviours": [{"class": "Probe", "count": 18446744073709551615}]}]})",
         "count: expected a 32-bit whole number"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "count": 2147483648}]}]})",
         "count: expected a 32-bit whole number"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "speed": -1e39}]}]})",
         "speed: expected a number"},
        {R"({"objects": [{"behaviours": [{"class": "Probe", "tint": [1, 1, 1, 1e300]}]}]})",
         "tint: expected [r, g, b] or [r, g, b, a]"},
        {R"({"objects": [{"position": [0, 1e39, 0]}]})", "$.objects[0].position: expected"},
    };
    for (const Case& c : cases) {
        std::string err = Load(c.text);
        EXPECT_NE(err.find(".json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        EXPECT_TRUE(e.scene().Find("Keep")) << c.text;
    }
    EXPECT_NE(e.LoadSceneFile("/nonexistent/x.json", "X").find("cannot be read"),
              std::string::npos);
}

// Children nested far deeper than any scene once overflowed the stack (a 50,000-level file
// of 800 KB crashed the game); the loader now stops at a fixed depth with a message.
TEST_F(LoaderTest, NestingDeeperThanTheLimitIsRefused) {
    // Builds a chain in which each object is the only child of the one before. For 2 levels the
    // text is an object L whose children hold another L with an empty children list.
    auto nested = [](int levels) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    // Exactly 64 levels are still accepted. Each adds an object and an array to the text, so with
    // the outer pair it nests 130 deep, well under the parser's own limit of 512, and the limit on
    // children is the one tested.
    ASSERT_EQ(Load(nested(64)), "");
    EXPECT_EQ(e.scene().ObjectCount(), 64u);
    EXPECT_NE(Load(nested(65)).find("expected at most 64 levels of children"), std::string::npos);
    // Far deeper, the text itself is refused before a value of it is made.
    std::string err = Load(nested(100000));
    // The text is refused while being parsed, before there are values to give a path to, so the
    // message has a line and column instead. Only its first 200 characters are printed on failure,
    // as the input is huge.
    EXPECT_NE(err.find(": line 1, column "), std::string::npos) << err.substr(0, 200);
    EXPECT_NE(err.find("nests deeper than 512 levels"), std::string::npos) << err.substr(0, 200);
    EXPECT_EQ(e.scene().ObjectCount(), 64u) << "the running scene stays";
}

TEST_F(LoaderTest, DumpShowsFieldsAndHandlesAsIds) {
    ASSERT_EQ(Load(R"({"objects": [{"id": "a", "name": "A", "behaviours": [
        {"class": "Probe", "self": "a", "list": ["a", null]}]}]})"),
              "");
    Json d = DumpState(e);
    ASSERT_EQ(d["objects"].size(), 1u);
    const Json& o = d["objects"][0];
    EXPECT_EQ(o["name"], "A");
    EXPECT_EQ(o["parent"], nullptr);
    // A handle is dumped as the id that its target has in the same dump, so references can be
    // followed within the dump alone.
    EXPECT_EQ(o["behaviours"]["Probe"]["self"], o["id"]);
    EXPECT_EQ(o["behaviours"]["Probe"]["list"][1], nullptr);
    // Two dumps of an unchanged scene must hash alike, or hashes could not be used to compare
    // states.
    EXPECT_EQ(StateHash(d), StateHash(DumpState(e)));
    EXPECT_EQ(StateHash(d).size(), 16u);
}

}  // namespace
}  // namespace ca
