#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/time/Routine.h"

namespace ca {
namespace {

std::vector<std::string> g_log;

struct Recorder : BehaviourOf<Recorder> {
    static constexpr const char* kClass = "Recorder";
    std::string id;
    void Created() override { g_log.push_back(id + ".created"); }
    void FirstUpdate() override { g_log.push_back(id + ".first"); }
    void PhysicsStep() override { g_log.push_back(id + ".physics"); }
    void Frame() override { g_log.push_back(id + ".frame"); }
    void AfterFrame() override { g_log.push_back(id + ".after"); }
};

struct Waiter : BehaviourOf<Waiter> {
    static constexpr const char* kClass = "Waiter";
    int stage = 0;
    Routine Run(Wait w, int repeats) {
        stage = 1;
        for (int i = 0; i < repeats; ++i) {
            co_await w;
            ++stage;
        }
    }
};

TEST(Frame, HooksRunInFrameOrderAndCreationOrder) {
    Engine e;
    g_log.clear();
    auto& a = e.scene().Create("a")->Add<Recorder>();
    a.id = "a";
    auto& b = e.scene().Create("b")->Add<Recorder>();
    b.id = "b";
    // Created runs inside Add, before the id was set.
    EXPECT_EQ(g_log, (std::vector<std::string>{".created", ".created"}));
    g_log.clear();
    e.Frame(0.02);  // exactly one physics step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.first", "b.first", "a.physics", "b.physics",
                                               "a.frame", "b.frame", "a.after", "b.after"}));
    g_log.clear();
    e.Frame(0.01);  // no physics step this time
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.frame", "b.frame", "a.after", "b.after"}));
}

TEST(Frame, InactiveObjectsGetNoHooksAndStartWhenActivated) {
    Engine e;
    g_log.clear();
    Ref<Object> parent = e.scene().Create("p");
    Ref<Object> child = e.scene().Create("c", parent);
    child->Add<Recorder>().id = "c";
    parent->SetActive(false);
    EXPECT_FALSE(child->Active());
    g_log.clear();
    e.Frame(0.02);
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    e.Frame(0.02);
    EXPECT_EQ(g_log.front(), "c.first");
}

// Its first update wakes one object and puts another to sleep.
struct Waker : BehaviourOf<Waker> {
    static constexpr const char* kClass = "Waker";
    Ref<Object> wake, sleep;
    void FirstUpdate() override {
        g_log.push_back("w.first");
        wake->SetActive(true);
        sleep->SetActive(false);
    }
};

std::vector<std::string> Logged(const std::string& hook) {
    std::vector<std::string> ids;
    for (auto& s : g_log)
        if (s.size() > hook.size() && s.ends_with(hook))
            ids.push_back(s.substr(0, s.size() - hook.size()));
    return ids;
}

// Stops its own frames at its first frame, or the frames of another one.
struct FrameStopper : BehaviourOf<FrameStopper> {
    static constexpr const char* kClass = "FrameStopper";
    Behaviour* stop = nullptr;  // whose frames to stop, itself if none
    void Frame() override {
        g_log.push_back("s.frame");
        GetObject().GetScene().StopFrames(stop ? *stop : *this);
    }
    void AfterFrame() override { g_log.push_back("s.after"); }
};

TEST(Frame, StoppedFramesAreNotCalledAgainAndTheRestGoOn) {
    Engine e;
    Scene& s = e.scene();
    auto& a = s.Create("a")->Add<Recorder>();
    a.id = "a";
    Ref<Object> stopper = s.Create("s");
    stopper->Add<FrameStopper>();
    auto& c = s.Create("c")->Add<Recorder>();
    c.id = "c";
    e.Frame(0.01);  // the stopper stops itself in its first frame, after a's and before c's
    g_log.clear();
    e.Frame(0.01);
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Logged(".after"), (std::vector<std::string>{"a", "s", "c"}));
    // A copy of it frames again, until it stops itself; the stopped one is destroyed as usual.
    s.Clone(stopper, Vec3(0), Identity());
    s.Destroy(stopper);
    g_log.clear();
    e.Frame(0.01);
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"a", "c", "s"}));
    g_log.clear();
    e.Frame(0.01);
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"a", "c"}));
    // Stopped from outside the walk, and by a later behaviour within it.
    s.Create("t")->Add<FrameStopper>().stop = &c;
    s.StopFrames(a);
    g_log.clear();
    e.Frame(0.01);
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"c", "s"}));
    g_log.clear();
    e.Frame(0.01);
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"s"}));
}

TEST(Frame, HooksKeepCreationOrderAcrossDestroysAndClones) {
    Engine e;
    Scene& s = e.scene();
    Ref<Object> recorder = s.CreateTemplate("recorder");
    recorder->Add<Recorder>();
    std::vector<std::string> live;  // what must run, in creation order
    int made = 0;
    auto make = [&] {
        Ref<Object> o = s.Clone(recorder, Vec3(0), Identity());
        o->name = o->GetRaw<Recorder>()->id = std::to_string(made++);
        live.push_back(o->name);
    };
    for (int i = 0; i < 12; ++i) make();
    e.Frame(0.01);
    // Each round destroys from the front, the middle and the end and clones two more in the
    // same frame, until the lists have been swept of the destroyed more than once.
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> before = live;
        for (size_t at : {live.size() - 1, live.size() / 2, size_t(round % 2)}) {
            s.Destroy(s.Find(live[at]));
            live.erase(live.begin() + long(at));
        }
        make();
        make();
        before.insert(before.end(), live.end() - 2, live.end());
        g_log.clear();
        e.Frame(0.01);
        EXPECT_EQ(Logged(".frame"), before) << "the destroyed run to the end of their frame";
        g_log.clear();
        e.Frame(0.01);
        EXPECT_EQ(Logged(".frame"), live) << "round " << round;
        EXPECT_EQ(Logged(".after"), live) << "round " << round;
        std::vector<std::string> objects;
        for (const Object* o : s.Objects()) objects.push_back(o->name);
        EXPECT_EQ(objects, live) << "round " << round;
    }
}

TEST(Frame, FirstUpdatesRunInCreationOrderAsTheirObjectsWake) {
    Engine e;
    Scene& s = e.scene();
    auto recorder = [&](const char* id, bool active) {
        Ref<Object> o = s.Create(id);
        o->Add<Recorder>().id = id;
        o->SetActive(active);
        return o;
    };
    Ref<Object> x = recorder("x", false);
    auto& waker = s.Create("w")->Add<Waker>();
    Ref<Object> y = recorder("y", false);
    Ref<Object> z = recorder("z", true);
    waker.wake = y;
    waker.sleep = z;
    g_log.clear();
    // One physics step. The waker's first update wakes y after it in creation order, which
    // starts in the same pass, and puts z to sleep before its turn comes.
    e.Frame(0.02);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"w.first", "y.first", "y.physics", "y.frame", "y.after"}));
    // Woken in the reverse of creation order, started in creation order; x, before the
    // waker, starts in the pass after the one that woke it.
    z->SetActive(true);
    x->SetActive(true);
    waker.wake = x;
    g_log.clear();
    e.Frame(0.02);
    EXPECT_EQ(Logged(".first"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(Logged(".frame"), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(Frame, TimeScaleZeroStopsPhysicsButNotFrames) {
    Engine e;
    g_log.clear();
    e.scene().Create("a")->Add<Recorder>().id = "a";
    e.clock.SetTimeScale(0);
    for (int i = 0; i < 5; ++i) e.Frame(0.02);
    int physics = 0, frames = 0;
    for (auto& s : g_log) physics += s == "a.physics", frames += s == "a.frame";
    EXPECT_EQ(physics, 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(e.clock.GameTime(), 0);
    EXPECT_NEAR(e.clock.RealTime(), 0.1, 1e-9);
}

TEST(Frame, RealDeltaIsClamped) {
    Engine e;
    e.Frame(5.0);
    EXPECT_NEAR(e.clock.RealTime(), 0.1, 1e-12);
    EXPECT_NEAR(e.clock.GameTime(), 0.1, 1e-12);
}

TEST(Routines, FirstPartRunsInsideTheStartCall) {
    Engine e;
    auto& w = e.scene().Create("w")->Add<Waiter>();
    w.Run(NextFrame(), 1);
    EXPECT_EQ(w.stage, 1);
    e.Frame(0.016);
    EXPECT_EQ(w.stage, 2) << "NextFrame resumes in the next frame's routine phase";
}

TEST(Routines, GameSecondsFreezeAtTimeScaleZeroRealSecondsRun) {
    Engine e;
    auto& game = e.scene().Create("g")->Add<Waiter>();
    auto& real = e.scene().Create("r")->Add<Waiter>();
    e.clock.SetTimeScale(0);
    game.Run(Seconds(0.5), 1);
    real.Run(RealSeconds(0.5), 1);
    for (int i = 0; i < 40; ++i) e.Frame(0.02);  // 0.8 real seconds
    EXPECT_EQ(game.stage, 1);
    EXPECT_EQ(real.stage, 2);
    e.clock.SetTimeScale(1);
    for (int i = 0; i < 26; ++i) e.Frame(0.02);
    EXPECT_EQ(game.stage, 2);
}

TEST(Routines, EndWithoutResumingOnDeactivateDestroyOrStopAll) {
    Engine e;
    struct Case {
        const char* what;
        void (*end)(Engine&, Ref<Object>, Waiter&);
    } cases[] = {
        {"deactivate", [](Engine&, Ref<Object> o, Waiter&) { o->SetActive(false); }},
        {"deactivate parent",
         [](Engine& en, Ref<Object> o, Waiter&) {
             Ref<Object> p = en.scene().Create("p");
             o->transform.SetParent(p);
             p->SetActive(false);
         }},
        {"destroy", [](Engine& en, Ref<Object> o, Waiter&) { en.scene().Destroy(o); }},
        {"stop all", [](Engine&, Ref<Object>, Waiter& w) { w.StopAllRoutines(); }},
    };
    for (auto& c : cases) {
        Ref<Object> o = e.scene().Create("w");
        auto& w = o->Add<Waiter>();
        w.Run(NextFrame(), 3);
        c.end(e, o, w);
        int stage = w.stage;
        // Reactivating does not bring the routine back.
        if (o && !o->ActiveSelf()) o->SetActive(true);
        for (int i = 0; i < 5; ++i) e.Frame(0.02);
        if (Waiter* alive = o ? o->GetRaw<Waiter>() : nullptr) {
            EXPECT_EQ(alive->stage, stage) << c.what;
        }
        EXPECT_EQ(e.routines.Waiting(), 0u) << c.what;
    }
}

// Resumes log their name to g_log.
struct Teller : BehaviourOf<Teller> {
    static constexpr const char* kClass = "Teller";
    Routine Loop(std::string name, int times) {
        for (int i = 0; i < times; ++i) {
            co_await NextFrame();
            g_log.push_back(name);
        }
    }
    Routine Starter(std::string name) {
        co_await NextFrame();
        g_log.push_back(name);
        Loop(name + "'", 2);  // waits just before its starter
        co_await NextFrame();
        g_log.push_back(name + " again");
    }
    Routine After(std::string name, double seconds) {
        co_await Seconds(seconds);
        g_log.push_back(name);
    }
};

TEST(Routines, ResumeInTheOrderTheyWaitAndKeepTheirPlace) {
    // A resumed routine waits again at the place it had, behind what it started meanwhile;
    // routines started outside the routine phase queue at the end; timed ones keep their
    // place while they wait.
    Engine e;
    g_log.clear();
    auto& t = e.scene().Create("t")->Add<Teller>();
    auto& u = e.scene().Create("u")->Add<Teller>();
    t.Loop("a", 3);
    u.Starter("s");
    t.After("t", 0.03);
    u.Loop("b", 3);
    e.Frame(0.02);
    t.Loop("late", 1);
    e.Frame(0.02);
    e.Frame(0.02);
    e.Frame(0.02);
    const std::vector<std::string> expected = {
        "a", "s",  "b",                          // frame 1: t not due
        "a", "s'", "s again", "t", "b", "late",  // frame 2
        "a", "s'", "b",                          // frame 3
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(e.routines.Waiting(), 0u);
}

TEST(Routines, KeepTheirOrderAsRoutinesEndAndStartAtTheFrontMiddleAndEnd) {
    // The first ends, the last starts another in its own place, and the last two end
    // together: routines started between frames still queue behind all of them.
    Engine e;
    g_log.clear();
    auto& t = e.scene().Create("t")->Add<Teller>();
    auto& u = e.scene().Create("u")->Add<Teller>();
    t.Loop("a", 1);
    t.Loop("b", 3);
    u.Starter("s");
    e.Frame(0.02);
    t.Loop("late", 1);
    e.Frame(0.02);
    t.Loop("later", 1);
    e.Frame(0.02);
    e.Frame(0.02);
    const std::vector<std::string> expected = {
        "a", "b",  "s",                // frame 1: s starts s' in its own place
        "b", "s'", "s again", "late",  // frame 2: the last two end
        "b", "s'", "later",            // frame 3
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(e.routines.Waiting(), 0u);
}

// Stops another behaviour's routines, or clears the scheduler, when it resumes.
struct Interrupter : BehaviourOf<Interrupter> {
    static constexpr const char* kClass = "Interrupter";
    Routine Stop(Ref<Teller> other) {
        co_await NextFrame();
        g_log.push_back("stop");
        other->StopAllRoutines();
    }
    Routine ClearAll(Scheduler* routines) {
        co_await NextFrame();
        g_log.push_back("clear");
        routines->Clear();
        co_await NextFrame();  // waits again in the cleared scheduler
        g_log.push_back("after clear");
    }
};

TEST(Routines, StoppedOrClearedFromInsideTheRoutinePhase) {
    // Stopped by a routine resumed before them, in the same frame, routines end at their
    // next turn whether it comes later in that frame or in the next one.
    {
        Engine e;
        g_log.clear();
        auto& t = e.scene().Create("t")->Add<Teller>();
        auto& i = e.scene().Create("i")->Add<Interrupter>();
        t.Loop("x", 3);
        i.Stop(t.Self<Teller>());
        t.Loop("y", 3);
        for (int f = 0; f < 3; ++f) e.Frame(0.02);
        EXPECT_EQ(g_log, (std::vector<std::string>{"x", "stop"}));
        EXPECT_EQ(e.routines.Waiting(), 0u);
    }
    // Cleared from a routine, the phase ends there: nothing it ended resumes, and the
    // routine that cleared goes on in the empty scheduler.
    {
        Engine e;
        g_log.clear();
        auto& t = e.scene().Create("t")->Add<Teller>();
        auto& i = e.scene().Create("i")->Add<Interrupter>();
        t.Loop("x", 3);
        i.ClearAll(&e.routines);
        t.Loop("y", 3);
        e.Frame(0.02);
        EXPECT_EQ(e.routines.Waiting(), 1u);
        for (int f = 0; f < 3; ++f) e.Frame(0.02);
        EXPECT_EQ(g_log, (std::vector<std::string>{"x", "clear", "after clear"}));
        EXPECT_EQ(e.routines.Waiting(), 0u);
    }
}

TEST(Routines, NewRoutineAfterReactivationRuns) {
    Engine e;
    Ref<Object> o = e.scene().Create("w");
    auto& w = o->Add<Waiter>();
    w.Run(Seconds(1), 1);
    o->SetActive(false);
    o->SetActive(true);
    w.Run(NextFrame(), 1);
    e.Frame(0.02);
    EXPECT_EQ(w.stage, 2);
    EXPECT_EQ(e.routines.Waiting(), 0u);
}

}  // namespace
}  // namespace ca
