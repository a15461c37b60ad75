/*
 * Checks how behaviours are found by class: from a behaviour with As, from an object with Get,
 * GetRaw and GetInChildren, and from the scene with FindFirst and ForEach. In all of them a class
 * also matches those derived from it. The tests share a small family of classes whose labels let
 * results be compared as text. FindFirst passes over inactive objects, while ForEach visits them
 * too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Engine.h"

namespace ca {
namespace {

// A plain base class, as the crowd leaders share one, with a class on it, a class on that
// class, a sibling and a stranger.
struct Shape : Behaviour {
    static constexpr const char* kClass = "Shape";
    // Round, Ball and Square inherit this, so With can set it and LabelOf can read it through a
    // Shape handle. Stranger has none and is therefore added without With.
    std::string label;
};
// The second argument of BehaviourOf names the base class, giving the chain Ball, Round, Shape,
// Behaviour.
struct Round : BehaviourOf<Round, Shape> {
    static constexpr const char* kClass = "Round";
};
struct Ball : BehaviourOf<Ball, Round> {
    static constexpr const char* kClass = "Ball";
};
struct Square : BehaviourOf<Square, Shape> {
    static constexpr const char* kClass = "Square";
};
struct Stranger : BehaviourOf<Stranger> {
    static constexpr const char* kClass = "Stranger";
};

template <class T>
Ref<Object> With(Scene& s, const char* label, Ref<Object> parent = {}) {
    Ref<Object> o = s.Create(label, parent);
    o->Add<T>().label = label;
    return o;
}

// An empty handle reads as "none", the word the step table uses for no match, so no object may
// carry that label.
std::string LabelOf(Ref<Shape> r) {
    return r ? r->label : "none";
}

TEST(Lookup, ClassTestFollowsTheWholeBaseChain) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> o = s.Create("o");
    o->Add<Stranger>();
    o->Add<Square>();
    o->Add<Ball>();
    // Behaviours are listed in the order they were added; the stranger comes first so that a
    // lookup of Shape has something to skip.
    const Behaviour& stranger = *o->Behaviours()[0];
    const Behaviour& square = *o->Behaviours()[1];
    const Behaviour& ball = *o->Behaviours()[2];
    struct Case {
        const Behaviour& b;
        bool shape, round, ball, square, stranger;
    };
    const Case cases[] = {
        {stranger, false, false, false, false, true},
        {square, true, false, false, true, false},
        {ball, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.ClassName());
        EXPECT_EQ(c.b.As<Shape>() != nullptr, c.shape);
        EXPECT_EQ(c.b.As<Round>() != nullptr, c.round);
        EXPECT_EQ(c.b.As<Ball>() != nullptr, c.ball);
        EXPECT_EQ(c.b.As<Square>() != nullptr, c.square);
        EXPECT_EQ(c.b.As<Stranger>() != nullptr, c.stranger);
        EXPECT_EQ(c.b.As<Behaviour>(), &c.b);
    }
    // The object's lookups give the first behaviour of the class or of a class derived from it.
    EXPECT_EQ(o->Get<Shape>().slot, 1);
    // Slot 0 is the stranger and slot 1 the square, neither of them a Round, so the ball in slot 2
    // answers.
    EXPECT_EQ(o->Get<Round>().slot, 2);
    EXPECT_EQ(o->GetRaw<Behaviour>(), &stranger);
    EXPECT_EQ(o->GetRaw<Shape>(), &square);
    Ref<Object> bare = s.Create("bare");
    Ref<Object> child = s.Create("child", bare);
    Ref<Object> grandchild = With<Round>(s, "grandchild", child);
    EXPECT_FALSE(bare->Get<Shape>());
    // The match sits two levels down, so the search must go deeper than direct children.
    EXPECT_TRUE(bare->GetInChildren<Shape>().ObjectRef() == grandchild);
    EXPECT_FALSE(bare->GetInChildren<Square>());
}

// FindFirst keeps its answer between calls; every step here asks twice, so an answer kept
// past a change that should have replaced it shows.
TEST(Lookup, FindFirstFollowsTheFirstMatchThroughItsLife) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> holder = s.Create("holder");
    // Creation order decides which match is first: a, then b, then c. The square c matches Shape
    // but not Round.
    Ref<Object> a = With<Round>(s, "a");
    Ref<Object> b = With<Ball>(s, "b", holder);
    Ref<Object> c = With<Square>(s, "c");
    // Declared ahead of the table because one step fills it and later steps use it through their
    // captures.
    Ref<Object> later;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shape;  // FindFirst<Shape> after it
        const char* round;  // FindFirst<Round> after it
    };
    // Each step builds on the state left by those before it, so their order matters. With a and
    // b's parent off, c is the only active Shape and no Round is left. Moving b under an active
    // parent wakes it, and it comes before the newer round because a new parent does not change
    // its place in creation order.
    const Step steps[] = {
        {"start", [] {}, "a", "a"},
        {"a off", [&] { a->SetActive(false); }, "b", "b"},
        {"b's parent off", [&] { holder->SetActive(false); }, "c", "none"},
        {"a newer round added", [&] { later = With<Round>(s, "later"); }, "c", "later"},
        {"a back on", [&] { a->SetActive(true); }, "a", "a"},
        {"a destroyed, in its frame", [&] { s.Destroy(a); }, "a", "a"},
        {"a destroyed, after the frame", [&] { e.Frame(1.0 / 60); }, "c", "later"},
        {"b on again, under a parent moved to", [&] { b->transform.SetParent(later); }, "b", "b"},
        {"c and b's parent gone",
         [&] {
             s.Destroy(c);
             // b hangs under this object by now and goes with it.
             s.Destroy(later);
             // Without this frame the destroyed would still be found, as the step that destroys a
             // shows.
             e.Frame(1.0 / 60);
         },
         "none", "none"},
        {"a square added", [&] { With<Square>(s, "d"); }, "d", "none"},
    };
    for (const Step& step : steps) {
        step.act();
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(LabelOf(s.FindFirst<Shape>()), step.shape) << step.what;
            EXPECT_EQ(LabelOf(s.FindFirst<Round>()), step.round) << step.what;
        }
    }
}

TEST(Lookup, ForEachVisitsDerivedClassesInCreationOrderActiveOrNot) {
    Engine e;
    Scene& s = e.scene();
    With<Round>(s, "a");
    s.Create("stranger")->Add<Stranger>();
    With<Ball>(s, "b")->SetActive(false);
    Ref<Object> gone = With<Square>(s, "gone");
    With<Square>(s, "c");
    s.Destroy(gone);
    // Lets the destroy take effect before the visits, so "gone" is missing from the labels.
    e.Frame(1.0 / 60);
    Ref<Object> tmpl = s.CreateTemplate("tmpl");
    // A template's behaviour must not be visited; if it were, its label would show in the joined
    // string.
    tmpl->Add<Round>().label = "tmpl";
    // std::type_identity hands the lambda a class as a plain value, without making a behaviour of
    // it.
    auto labels = [&](auto type) {
        using T = typename decltype(type)::type;
        std::string out;
        s.ForEach<T>([&](T& t) { out += t.label; });
        return out;
    };
    EXPECT_EQ(labels(std::type_identity<Shape>{}), "abc");
    EXPECT_EQ(labels(std::type_identity<Round>{}), "ab");
    EXPECT_EQ(labels(std::type_identity<Square>{}), "c");
}

}  // namespace
}  // namespace ca
