// The game binary given hostile files and flags, as a player or a mod could give them:
// every one is refused at once, with exit code 1 or 2 and one line that names the file
// and, for JSON, the path inside it; none crashes, hangs or fills memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ca {
namespace {

namespace fs = std::filesystem;

// What one run of the game left behind. A negative code tells death by a signal from an ordinary
// exit, so a crash cannot pass for a refusal.
struct Outcome {
    int code = -1;  // the exit code, or -signal
    std::string err;
    double seconds = 0;
};

// Runs the game with `args`, stdout dropped, and kills it after `limit` seconds.
Outcome RunGame(const std::vector<std::string>& args, double limit = 10) {
    // Carries the child's stderr to the test: element 0 is the read end, element 1 the write end.
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    // The steady clock does not jump when the system time is set, which would upset the limit.
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // From here to execv the child rewires its own descriptors: stderr goes into the pipe and
        // stdout to /dev/null.
        dup2(pipeFds[1], 2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(pipeFds[0]);
        // execv wants an array of mutable char pointers closed by a null pointer. The pointers
        // lead into `bin` and `copy`, which must stay alive and unchanged until the call.
        std::vector<char*> argv;
        std::string bin = CA_GAME_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        // By reference, since a pointer into a loop copy would dangle after its turn.
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffers inherited from the
        // test program, and 127 is neither 1 nor 2, so it does not count as a refusal.
        _exit(127);
    }
    // The parent writes nothing; without its copy the child's side holds the pipe's write end.
    close(pipeFds[1]);
    // With a blocking read, a game that hangs in silence would hold the parent in read, and the
    // time limit would not be looked at.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    Outcome o;
    int status = 0;
    // Each turn empties the pipe, asks whether the child has ended, checks the clock and sleeps 2
    // ms. Emptying comes first because a game that fills the pipe would block on its own write and
    // not reach its exit.
    for (;;) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) o.err.append(buffer, size_t(n));
        // WNOHANG makes waitpid return 0 at once while the child still runs; the child's own id
        // means that it has ended and `status` is set.
        if (waitpid(child, &status, WNOHANG) == child) break;
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (o.seconds > limit) {
            // The second waitpid may block: SIGKILL cannot be ignored, and the wait collects the
            // child and fills `status`, which then gives the code -9.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(2000);
    }
    // The child may have written between the last read and its end; that text is still in the pipe
    // and is fetched here.
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) o.err.append(buffer, size_t(n));
    close(pipeFds[0]);
    // Taken again, since the loop leaves without updating the time when it finds the child ended.
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An exit with 2 gives 2; a death by SIGSEGV, signal 11 on Linux, gives -11.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return o;
}

// Gives each test a folder of its own, `dir_`, for the files it makes up, with the data folder
// `data_` inside it that the game is pointed to by --data. Tests write their files first, then run
// the binary on them through ExpectRefused or RunGame.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps tests that run side by side out of each other's folders.
        dir_ = ::testing::TempDir() + "/hostile-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run may have left: create_symlink and copy_file fail on a
        // name that is already there.
        fs::remove_all(dir_);
        // A data folder of the game's own templates and build list, with room for hostile
        // templates beside them.
        data_ = dir_ + "/data";
        fs::create_directories(data_ + "/templates");
        fs::create_directories(data_ + "/scenes");
        fs::copy_file(CA_DATA_DIR "/build.json", data_ + "/build.json");
        // Links instead of copies keep the setup quick, and the game still finds the templates
        // under their usual names.
        for (const auto& e : fs::directory_iterator(CA_DATA_DIR "/templates"))
            fs::create_symlink(e.path(), data_ + "/templates/" + e.path().filename().string());
        for (const auto& e : fs::directory_iterator(CA_DATA_DIR "/scenes"))
            fs::create_symlink(e.path(), data_ + "/scenes/" + e.path().filename().string());
    }
    // Removes the links themselves and leaves the files they point to.
    void TearDown() override { fs::remove_all(dir_); }
    // Writes `bytes` as they are, NUL and control characters included, and returns the full path,
    // so that a call can stand right in a case's argument list.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // `name` must differ from the game's own templates: those are symlinks here, and opening one
    // for writing would change the file in CA_DATA_DIR.
    void WriteTemplate(const std::string& name, const std::string& bytes) {
        std::ofstream(data_ + "/templates/" + name + ".json", std::ios::binary) << bytes;
    }

    struct Case {
        const char* name;
        // Placed after --headless and --data, which ExpectRefused supplies.
        std::vector<std::string> args;
        std::vector<std::string> expected;  // parts of the one line of the message
        bool usageFollows = false;          // a refused flag: the usage text follows the line
    };
    // Each case is refused fast with exit code 1 or 2 and one line holding `expected`.
    void ExpectRefused(const std::vector<Case>& cases) {
        // The checks are EXPECTs labelled with the case's name, so one bad case does not hide
        // those after it.
        for (const Case& c : cases) {
            std::vector<std::string> args = {"--headless", "--data", data_};
            args.insert(args.end(), c.args.begin(), c.args.end());
            Outcome o = RunGame(args);
            // A crash gives a negative code and a failed execv gives 127; both fail here.
            EXPECT_TRUE(o.code == 1 || o.code == 2) << c.name << ": exit " << o.code << "\n"
                                                    << o.err;
            // Far below the 10 seconds after which RunGame kills the game, so a refusal that comes
            // only after long work fails too.
            EXPECT_LT(o.seconds, 1.0) << c.name;
            // The first line with its newline. If there is none, find returns npos, npos + 1 wraps
            // to 0 and `line` is empty, so a message without its newline fails below.
            const std::string line = o.err.substr(0, o.err.find('\n') + 1);
            if (c.usageFollows) {
                EXPECT_NE(o.err.find("usage:"), std::string::npos) << c.name << ":\n" << o.err;
            } else {
                // The first line equals the whole output just when nothing follows it.
                EXPECT_EQ(line, o.err) << c.name << ": more than one line";
            }
            for (const std::string& part : c.expected)
                EXPECT_NE(line.find(part), std::string::npos)
                    << c.name << ": no '" << part << "' in: " << o.err;
        }
    }

    std::string dir_;
    std::string data_;
};

// Wraps one object, given as JSON text, into a whole scene, so its path in messages starts with
// $.objects[0].
std::string SceneWith(const std::string& object) {
    return R"({"objects": [)" + object + "]}";
}

TEST_F(HostileInputTest, TextThatLiesAndFilesWithoutEndAreRefused) {
    // Leading spaces are legal JSON and `{}` is a complete document, so the size of a little over
    // 17 MiB is what the refusal must rest on.
    const std::string big = Write("big.json", std::string(17u << 20, ' ') + "{}");
    // The same for an input script, with 65 MiB of spaces before an empty list of events.
    const std::string bigInput = Write("big-input.json", std::string(65u << 20, ' ') + "[]");
    // A valid scene without objects, so that a refusal in the cases using it concerns the input
    // script.
    const std::string empty = Write("empty.json", R"({"objects": []})");
    // The NUL is added as a single char, because a string built from a literal would end at it.
    WriteTemplate("Nul", std::string(R"({"name": "Nul")") + '\0' + "}");
    ExpectRefused({
        {"endless device", {"--scene-file", "/dev/zero"}, {"/dev/zero", "not a regular file"}},
        {"folder", {"--scene-file", dir_}, {"not a regular file"}},
        {"over the size cap", {"--scene-file", big}, {"big.json", "larger than"}},
        {"NUL ends the text early",
         {"--scene-file", Write("nul.json", std::string(R"({"objects": []})") + '\0' + "junk")},
         {"nul.json", "line 1, column 16", "NUL"}},
        {"trailing document",
         {"--scene-file", Write("trail.json", R"({"objects": []} {"objects": []})")},
         {"trail.json", "expected end of input"}},
        {"NUL in a template",
         {"--scene-file", Write("t.json", SceneWith(R"({"template": "Nul"})"))},
         {"Nul.json", "NUL"}},
        {"input script over the size cap",
         {"--scene-file", empty, "--frames", "1", "--input", bigInput},
         {"big-input.json", "larger than"}},
        {"input script from a device",
         {"--scene-file", empty, "--frames", "1", "--input", "/dev/zero"},
         {"/dev/zero", "not a regular file"}},
        {"recording from a device", {"--replay", "/dev/urandom"}, {"/dev/urandom"}},
        {"recording nested two million deep",
         {"--replay",
          Write("deep.json", R"({"scene": "Arena", "seed": 1, "frames": 0,
              "hash_every": 60, "hashes": [], "input": )" +
                                 std::string(2000000, '[') + std::string(2000000, ']') + "}")},
         {"deep.json: line 2, column", "nests deeper than 512 levels"}},
        {"scene nested two million deep",
         {"--scene-file", Write("deep-scene.json", R"({"objects": [{"behaviours": [{"class":
              "Collider", "center": )" + std::string(2000000, '[') +
                                                       std::string(2000000, ']') + "}]}]}")},
         {"deep-scene.json: line 2", "nests deeper than 512 levels"}},
    });
}

TEST_F(HostileInputTest, TemplateLoopsAreRefusedWithTheirChain) {
    // A pool whose bullet is the pool itself: creating one would create the next without end.
    WriteTemplate("Loop", R"({"name": "Loop", "behaviours": [
        {"class": "BulletPool", "bulletTemplate": "@Loop", "initialPoolSize": 1}]})");
    // PingA and PingB name each other through two different classes and fields, so the loop shows
    // up only when references are followed across files.
    WriteTemplate("PingA", R"({"name": "A", "behaviours": [
        {"class": "Barell", "_explosionTemplate": "@PingB"}]})");
    WriteTemplate("PingB", R"({"name": "B", "behaviours": [
        {"class": "Dynamite", "_explosionTemplate": "@PingA"}]})");
    // Chain0 names Chain1 and so on up to Chain39, which names Chain40.
    for (int i = 0; i < 40; ++i)
        WriteTemplate("Chain" + std::to_string(i),
                      R"({"behaviours": [{"class": "Barell", "_explosionTemplate": "@Chain)" +
                          std::to_string(i + 1) + R"("}]})");
    // Naming nothing, it ends the chain. There is no loop, so the depth alone is what gets the
    // chain refused.
    WriteTemplate("Chain40", "{}");
    // A pool of a thousand pools of a thousand bullets: each count within its range, the
    // product a million objects.
    WriteTemplate("PoolOfPools", R"({"behaviours": [
        {"class": "BulletPool", "bulletTemplate": "@InnerPool", "initialPoolSize": 1000}]})");
    // The inner half: 1000 outer entries times 1000 bullets make 1000000, against the limit of
    // 100000 objects.
    WriteTemplate("InnerPool", R"({"behaviours": [
        {"class": "BulletPool", "bulletTemplate": "@Bullet", "initialPoolSize": 1000}]})");
    // A loop is reported at the reference in the template where it starts, while a chain that is
    // merely too long is reported at the scene object that asked for it. Chain0 to Chain31 are 32
    // templates, so Chain32 is the one too many.
    ExpectRefused({
        {"a pool of pools",
         {"--scene-file", Write("pp.json", SceneWith(R"({"template": "PoolOfPools"})"))},
         {"pp.json: its objects, as they were created, made more than 100000 objects"}},
        {"a chain of forty",
         {"--scene-file", Write("c.json", SceneWith(R"({"template": "Chain0"})"))},
         {"c.json: $.objects[0].template",
          "more than 32 deep: Chain0 -> ... -> Chain31 -> Chain32"}},
        {"itself",
         {"--scene-file", Write("a.json", SceneWith(R"({"template": "Loop"})"))},
         {"Loop.json: $.behaviours[0].bulletTemplate", "Loop -> Loop"}},
        {"through another",
         {"--scene-file", Write("b.json", SceneWith(R"({"template": "PingA"})"))},
         {"PingA.json: $.behaviours[0]._explosionTemplate", "PingA -> PingB -> PingA"}},
    });
}

TEST_F(HostileInputTest, NumbersBeyondWhatTheGameCanUseAreRefused) {
    // A message must give the path within the scene, even where the field belongs to a template's
    // behaviour. 3e38 still fits a float and is refused for its distance; 1e39 is past float's
    // largest value, about 3.4e38, and would turn into infinity. In the scaled case the parent's
    // 1e6 takes the child's 1e6 to 1e12, so the check has to look at the place in the world and
    // not at the written number. The label is 2 << 20, or 2097152, characters long.
    ExpectRefused(
        {
            {"far position",
             {"--scene-file",
              Write("p.json", SceneWith(R"({"template": "Barrel", "position": [3e38, 0, 0]})"))},
             {"p.json: $.objects[0].position", "within"}},
            {"huge scale times a far child",
             {"--scene-file", Write("s.json", SceneWith(R"({"scale": [1e6, 1, 1], "children": [
              {"template": "Barrel", "position": [1e6, 0, 0]}]})"))},
             {"s.json: $.objects[0].children[0].position", "outside the world"}},
            {"infinite field",
             {"--scene-file", Write("f.json", SceneWith(R"({"behaviours": [
              {"class": "Collider", "radius": 1e39}]})"))},
             {"f.json: $.objects[0].behaviours[0].radius", "expected a number"}},
            {"pool of a million",
             {"--scene-file", Write("pool.json", SceneWith(R"({"template": "BulletPool",
              "behaviours": [{"class": "BulletPool", "initialPoolSize": 1000000}]})"))},
             {"pool.json: $.objects[0].behaviours[0].initialPoolSize", "from 0 to"}},
            {"pool of 2^31-1",
             {"--scene-file", Write("pool2.json", SceneWith(R"({"template": "BulletPool",
              "behaviours": [{"class": "BulletPool", "initialPoolSize": 2147483647}]})"))},
             {"pool2.json: $.objects[0].behaviours[0].initialPoolSize"}},
            {"columns of no room",
             {"--scene-file", Write("col.json", SceneWith(R"({"template": "PlayerLeader",
              "behaviours": [{"class": "PlayerController", "_maxColumnAmount": 0}]})"))},
             {"col.json: $.objects[0].behaviours[0]._maxColumnAmount", "from 1 to"}},
            {"a column past the three",
             {"--scene-file", Write("cc.json", SceneWith(R"({"template": "BotLeader",
              "behaviours": [{"class": "BotController", "_currentColumn": 5}]})"))},
             {"cc.json: $.objects[0].behaviours[0]._currentColumn", "from 0 to 2"}},
            {"negative health",
             {"--scene-file", Write("hp.json", SceneWith(R"({"template": "Stickman",
              "behaviours": [{"class": "NeutralMan", "HealthPoints": -5}]})"))},
             {"hp.json: $.objects[0].behaviours[0].HealthPoints"}},
            {"weapon type out of the table",
             {"--scene-file", Write("w.json", SceneWith(R"({"template": "Weapon0",
              "behaviours": [{"class": "WeaponController", "Type": 7}]})"))},
             {"w.json: $.objects[0].behaviours[0].Type", "from 0 to 4"}},
            {"a list of a million",
             {"--scene-file", Write("l.json", SceneWith(R"({"behaviours": [{"class": "Spawner",
              "_posesToSpawn": [)" +
                                                        [] {
                                                            std::string l;
                                                            // 20000 entries, enough to pass the list's limit.
                                                            // The comma goes before each entry but the first,
                                                            // since a trailing one would make the JSON itself
                                                            // invalid.
                                                            for (int i = 0; i < 20000; ++i)
                                                                l += (i ? ",null" : "null");
                                                            return l;
                                                        }() +
                                                        "]}]}"))},
             {"l.json: $.objects[0].behaviours[0]._posesToSpawn", "at most"}},
            {"an agent wider than the arena",
             {"--scene-file", Write("nav.json", SceneWith(R"({"template": "BotLeader",
              "behaviours": [{"class": "NavAgent", "radius": 1e6}]})"))},
             {"nav.json: $.objects[0].behaviours[0].radius", "from 0 to 10"}},
            {"a label of megabytes",
             {"--scene-file", Write("t.json", SceneWith(R"({"behaviours": [{"class": "UIText",
              "text": ")" + std::string(2 << 20, 'x') + R"("}]})"))},
             {"t.json: $.objects[0].behaviours[0].text", "at most"}},
            {"too many objects",
             {"--scene-file", Write("many.json", SceneWith([] {
                                        std::string l;
                                        // 5000 leaders. The expected path breaks off after
                                        // "$.objects[", which leaves open at which index the limit
                                        // is met.
                                        for (int i = 0; i < 5000; ++i)
                                            l += std::string(i ? "," : "") +
                                                 R"({"template": "BotLeader"})";
                                        return l;
                                    }()))},
             {"many.json: $.objects[", "more than"}},
        });
}

// A recording's head with `frames`, `every` and `hashes` as given, and no input.
std::string Recording(const std::string& frames, const std::string& every, int hashes) {
    // `frames` and `every` come as text so that a case can write numbers no integer type holds,
    // such as 1e300. The hashes are well formed, 16 hex digits each, which leaves their count as
    // the thing to refuse.
    std::string list;
    for (int i = 0; i < hashes; ++i) list += std::string(i ? "," : "") + "\"0123456789abcdef\"";
    return R"({"scene": "Arena", "seed": 1, "frames": )" + frames + R"(, "hash_every": )" + every +
           R"(, "hashes": [)" + list + R"(], "input": []})";
}

TEST_F(HostileInputTest, RunLengthsBeyondAWeekAndRecordingsThatRunOutAreRefused) {
    // Valid by itself, so the run length or the input script has to be what is refused.
    const std::string empty = Write("empty.json", R"({"objects": []})");
    // A week is 7 * 24 * 3600 = 604800 seconds. 2^64-1 fits 64 bits and must fail on its range,
    // while twenty nines do not fit at all. A recording needs a hash for each `hash_every` frames:
    // 6000 / 60 asks for 100 where 3 are given, and 60 / 60 asks for 1 where 5 are given. The
    // trailing `true` marks refused flags, whose line is followed by the usage text; a refused
    // file gets its one line alone.
    ExpectRefused({
        {"seconds of 1e300",
         {"--scene-file", empty, "--seconds", "1e300"},
         {"--seconds", "604800"},
         true},
        {"seconds of a year",
         {"--scene-file", empty, "--seconds", "31536000"},
         {"--seconds"},
         true},
        {"frames of 2^64-1",
         {"--scene-file", empty, "--frames", "18446744073709551615"},
         {"--frames"},
         true},
        {"frames beyond 2^64",
         {"--scene-file", empty, "--frames", "99999999999999999999"},
         {"--frames"},
         true},
        {"screenshot far in the future",
         {"--screenshot", dir_ + "/x.png", "--at", "1e300"},
         {"--at"},
         true},
        {"recording of 2^64-1 frames",
         {"--replay", Write("r1.json", Recording("18446744073709551615", "60", 2))},
         {"r1.json: $.frames", "from 0 to"}},
        {"recording that runs out of hashes",
         {"--replay", Write("r2.json", Recording("6000", "60", 3))},
         {"r2.json: $.hashes", "expected 100 hashes"}},
        {"recording of more hashes than frames",
         {"--replay", Write("r3.json", Recording("60", "60", 5))},
         {"r3.json: $.hashes"}},
        {"recording hashing every 2^64-1 frames",
         {"--replay", Write("r4.json", Recording("10", "18446744073709551615", 0))},
         {"r4.json: $.hash_every"}},
        {"recording with a frame count that is not a number",
         {"--replay", Write("r5.json", Recording("1e300", "60", 0))},
         {"r5.json: $.frames"}},
        {"input at an infinite place",
         {"--scene-file", empty, "--input",
          Write("i1.json", R"([{"frame": 0, "tap": [1e39, 0]}])")},
         {"i1.json: $[0].tap"}},
        {"input far off the screen",
         {"--scene-file", empty, "--input",
          Write("i2.json", R"([{"frame": 0, "joystick": [3e38, 0]}])")},
         {"i2.json: $[0].joystick"}},
    });
}

// A settings file that does not parse survives a session of play: the game plays on
// with the keys it could read, says so once, and keeps the old file byte for byte beside
// the fresh one it writes.
TEST_F(HostileInputTest, ADamagedSettingsFileSurvivesASessionOfPlay) {
    const std::string damaged = "TutBarrell=1\n\x01\x02 not a line\nLeaderboardTutorial=1\n";
    const std::string settings = Write("settings.txt", damaged);
    // The start panel closes after three seconds and stores "StartTut": the first save.
    Outcome o = RunGame({"--headless", "--data", data_, "--scene", "Arena", "--seconds", "5",
                         "--settings", settings});
    EXPECT_EQ(o.code, 0) << o.err;
    // An exact count, so a notice repeated at a later save would fail.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << "tuta and one notice:\n" << o.err;
    EXPECT_NE(o.err.find("settings.txt: its line 2 is damaged; it is kept as"), std::string::npos)
        << o.err;
    // The kept file's name has an ending the test does not know, so it is looked up by its prefix.
    std::string aside;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("settings.txt.damaged-", 0) == 0)
            aside = e.path().string();
    ASSERT_NE(aside, "") << "the old file is kept";
    std::ifstream in(aside, std::ios::binary);
    // Read in binary and compared whole: the control bytes and the line ends must be unchanged.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), damaged);
    std::ifstream fresh(settings, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(fresh)), {});
    // Two keys come from the damaged file and the third was stored during play. Their order in the
    // fresh file is left open.
    for (const char* line : {"TutBarrell=1\n", "LeaderboardTutorial=1\n", "StartTut=1\n"})
        EXPECT_NE(now.find(line), std::string::npos) << now;
}

// Values within their ranges that disagree with each other (a newest column of 2 in a
// crowd of no column) once wrote past the columns at the first recruit; the match plays.
TEST_F(HostileInputTest, FieldsInRangeThatDisagreeStillPlay) {
    // Starts from the shipped arena and changes one field, so everything else in the match is as
    // usual.
    std::ifstream in(CA_DATA_DIR "/scenes/Arena.json");
    std::string arena((std::istreambuf_iterator<char>(in)), {});
    const std::string from = R"({"class": "PlayerController")";
    const size_t at = arena.find(from);
    // Stops here if the scene's wording has changed; otherwise the insert below would have no
    // valid place.
    ASSERT_NE(at, std::string::npos);
    // Goes in right after the class name, with its own leading comma, so the object stays valid
    // JSON.
    arena.insert(at + from.size(), R"(, "_currentColumn": 2)");
    // About 3 of the 20 seconds go to the start panel; in the rest the autopilot plays, so the
    // columns are used, and the invariants are checked along the way.
    Outcome o = RunGame({"--headless", "--data", data_, "--scene-file", Write("a.json", arena),
                         "--seconds", "20", "--autopilot", "--check-invariants"});
    EXPECT_EQ(o.code, 0) << o.err;
}

}  // namespace
}  // namespace ca
