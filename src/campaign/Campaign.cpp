/*
 * Parses the campaign's JSON into levels and colours and answers look-ups on them by number, name
 * and index. LoadText takes the colours first, since a level's unlock is checked against them, and
 * passes each level to ReadLevel. Values are read through Reader objects that write to a shared
 * error string: the first problem fills it and later reads then do nothing, so a run of reads
 * needs no check after each. Text gives everything or nothing, because an error empties both
 * lists.
 */
#include "campaign/Campaign.h"

#include <cmath>
#include <set>

#include "platform/data/Json.h"

namespace ca {

namespace {

// Reads one JSON object's keys with their checks; the first problem is kept with its path.
class Reader {
public:
    // Holds references to the value and to the error string, so both must outlive the reader. A
    // value that is no object sets the error here, which keeps Find from searching it.
    Reader(const Json& j, std::string path, std::string& error)
        : j_(j), path_(std::move(path)), error_(error) {
        if (error_.empty() && !j_.is_object()) error_ = path_ + ": expected an object";
    }
    bool Ok() const { return error_.empty(); }

    // An absent optional key leaves out as it was, so the defaults in LevelSpec stand for what a
    // level does not say. Both ends of the range are allowed.
    void Number(const char* key, float& out, float lo, float hi, bool required = false) {
        const Json* v = Find(key, required);
        float f = 0;
        if (!v) return;
        if (!ReadFloat(*v, f) || f < lo || f > hi)
            return Fail(key, "expected a number from " + Text(lo) + " to " + Text(hi));
        out = f;
    }
    void Whole(const char* key, int& out, int lo, int hi, bool required = false) {
        const Json* v = Find(key, required);
        if (!v) return;
        // A number written 5.0 is refused, since it is not stored as an integer. The range is
        // compared in 64 bits before the value is narrowed to int.
        if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi)
            return Fail(key, "expected a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        out = static_cast<int>(v->get<int64_t>());
    }
    void String(const char* key, std::string& out, bool required = false) {
        const Json* v = Find(key, required);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "expected a string");
        out = v->get<std::string>();
    }
    void Colour(const char* key, Color& out) {
        const Json* v = Find(key, true);
        if (!v) return;
        float c[3];
        if (!v->is_array() || v->size() != 3) return Fail(key, "expected [r, g, b] from 0 to 1");
        for (int i = 0; i < 3; ++i)
            if (!ReadFloat((*v)[i], c[i]) || c[i] < 0 || c[i] > 1)
                return Fail(key, "expected [r, g, b] from 0 to 1");
        out = Color(c[0], c[1], c[2], 1);
    }
    // A list of points of `n` numbers each, every number within +-limit.
    template <class V>
    void Points(const char* key, std::vector<V>& out, int n, float limit, size_t minCount,
                size_t maxCount) {
        const Json* v = Find(key, minCount > 0);
        if (!v) return;
        std::string expect = "expected a list of " + std::to_string(minCount) + " to " +
                             std::to_string(maxCount) + " points of " + std::to_string(n) +
                             " numbers within " + Text(limit);
        if (!v->is_array() || v->size() < minCount || v->size() > maxCount)
            return Fail(key, expect);
        for (const Json& p : *v) {
            V point(0);
            if (!p.is_array() || int(p.size()) != n) return Fail(key, expect);
            for (int i = 0; i < n; ++i)
                if (!ReadFloat(p[i], point[i]) || std::fabs(point[i]) > limit)
                    return Fail(key, expect);
            // Points go straight into the list, so a bad third point leaves the first two behind;
            // LoadText then drops the whole level.
            out.push_back(point);
        }
    }
    // Refuses keys that nothing reads, which are most often misspelt ones.
    void NoOthers(const std::set<std::string>& known) {
        // Called before the other reads, so that a misspelt key is reported itself; otherwise a
        // misspelt "floor" would show up as a missing one.
        if (!Ok()) return;
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!known.count(it.key())) return Fail(it.key().c_str(), "unknown key");
    }
    const Json* Find(const char* key, bool required) {
        if (!Ok()) return nullptr;
        auto it = j_.find(key);
        if (it == j_.end()) {
            if (required) Fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }
    void Fail(const char* key, const std::string& what) {
        if (error_.empty()) error_ = path_ + "." + key + ": " + what;
    }
    const std::string& Path() const { return path_; }

private:
    static std::string Text(float f) {
        std::string s = std::to_string(f);
        // to_string writes six decimals: 0.100000 becomes 0.1, while 12.000000 becomes "12." and
        // loses the point on the next line. The point also stops the stripping, so 100 keeps its
        // zeros.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const Json& j_;
    std::string path_;
    std::string& error_;
};

constexpr float kMaxFloor = 80;

std::string ReadLevel(const Json& j, const std::string& path, LevelSpec& l) {
    std::string error;
    Reader r(j, path, error);
    r.NoOthers({"title",     "floor",       "grid",     "spawns",    "innerWalls", "barrels",
                "dynamite",  "bots",        "botSpeed", "weapons",   "crowdLimit", "ring",
                "wallPause", "suddenDeath", "bleed",    "huntReach", "huntMargin", "botCrowdLimit",
                "truce",     "reward",      "unlocks"});
    r.String("title", l.title);
    r.Number("floor", l.floor, 12, kMaxFloor, true);
    // The distance from the centre to the edge, so floor has to be read first. With a floor of 32
    // it is 16, and the grid, spawns, barrels and dynamite may reach 15.
    const float half = l.floor / 2;
    r.Number("grid", l.grid, 3, half - 1, true);
    if (r.Ok() && l.grid != std::floor(l.grid)) r.Fail("grid", "expected a whole number");
    r.Points("spawns", l.spawns, 2, half - 1, 2, 8);
    r.Points("innerWalls", l.innerWalls, 3, 360, 0, 64);
    r.Points("barrels", l.barrels, 2, half - 1, 0, 32);
    r.Points("dynamite", l.dynamite, 2, half - 1, 0, 32);
    if (const Json* bots = r.Find("bots", true)) {
        if (!bots->is_array() || bots->empty() || bots->size() > 5)
            r.Fail("bots", "expected a list of 1 to 5 bots");
        std::set<std::string> names;
        // The Ok test comes before the size, so a value that was not a list is never indexed. It
        // also ends the loop at the first bad bot, as the inner reader writes to the same error.
        for (size_t i = 0; r.Ok() && i < bots->size(); ++i) {
            LevelBot b;
            Reader br((*bots)[i], path + ".bots[" + std::to_string(i) + "]", error);
            br.NoOthers({"name", "colour"});
            br.String("name", b.name, true);
            br.Colour("colour", b.colour);
            // The insert both tests and records the name: its second is false when an earlier bot
            // has it. It runs last, after the tests for empty and "Player".
            if (br.Ok() && (b.name.empty() || b.name == "Player" || !names.insert(b.name).second))
                br.Fail("name", "expected a name of its own, not \"Player\"");
            l.bots.push_back(b);
        }
    }
    // The scene stands the player on position 0 and bot i on position i + 1, so 3 bots need at
    // least 4 positions.
    if (r.Ok() && l.spawns.size() <= l.bots.size())
        r.Fail("spawns", "expected more spawn positions than bots");
    r.Number("botSpeed", l.botSpeed, 1, 10);
    if (const Json* w = r.Find("weapons", true)) {
        if (!w->is_array() || w->size() != 5) r.Fail("weapons", "expected five weapon types");
        // Order matters and repeats are allowed: entry i is the type for pickup slot i.
        for (size_t i = 0; r.Ok() && i < w->size(); ++i) {
            const Json& t = (*w)[i];
            if (!t.is_number_integer() || t.get<int64_t>() < 0 || t.get<int64_t>() > 4)
                r.Fail("weapons", "expected five weapon types from 0 to 4");
            else
                l.weapons.push_back(static_cast<int>(t.get<int64_t>()));
        }
    }
    r.Whole("crowdLimit", l.crowdLimit, 5, 100);
    r.Number("ring", l.ring, 1, half);
    r.Number("wallPause", l.wallPause, 1, 60);
    r.Number("suddenDeath", l.suddenDeath, 10, 590);
    r.Number("bleed", l.bleed, 0.1f, 10);
    r.Number("huntReach", l.huntReach, 0, kMaxFloor);
    r.Whole("huntMargin", l.huntMargin, 0, 100);
    r.Whole("botCrowdLimit", l.botCrowdLimit, 1, 100);
    r.Number("truce", l.truce, 0, 590);
    r.Whole("reward", l.reward, 0, 1000);
    r.String("unlocks", l.unlocks);
    return error;
}

}  // namespace

std::string Campaign::Load(const std::string& dataDir) {
    std::string path = dataDir + "/campaign.json", text;
    // An unreadable file returns before LoadText, so what an earlier load left in the lists stays;
    // text that fails to parse leaves them empty.
    if (!ReadTextFile(path, text)) return path + ": cannot be read";
    return LoadText(text, path);
}

std::string Campaign::LoadText(const std::string& text, const std::string& file) {
    levels.clear();
    colours.clear();
    Json doc;
    std::string error;
    if (!ParseJson(text, doc, error)) return file + ": " + error;
    Reader top(doc, "$", error);
    top.NoOthers({"colours", "levels"});
    if (const Json* cs = top.Find("colours", true)) {
        if (!cs->is_array() || cs->empty() || cs->size() > 16)
            top.Fail("colours", "expected a list of 1 to 16 colours");
        for (size_t i = 0; error.empty() && i < cs->size(); ++i) {
            CrowdColour c;
            Reader cr((*cs)[i], "$.colours[" + std::to_string(i) + "]", error);
            cr.NoOthers({"name", "colour", "price"});
            cr.String("name", c.name, true);
            cr.Colour("colour", c.colour);
            cr.Whole("price", c.price, 0, 100000);
            // The colour itself is not in the list yet, so a hit means an earlier one has the
            // name.
            if (cr.Ok() && ColourIndex(c.name) >= 0) cr.Fail("name", "expected a name of its own");
            colours.push_back(c);
        }
    }
    if (const Json* ls = top.Find("levels", true)) {
        if (!ls->is_array() || ls->empty() || ls->size() > 99)
            top.Fail("levels", "expected a list of 1 to 99 levels");
        for (size_t i = 0; error.empty() && i < ls->size(); ++i) {
            LevelSpec l;
            l.number = static_cast<int>(i) + 1;
            std::string path = "$.levels[" + std::to_string(i) + "]";
            error = ReadLevel((*ls)[i], path, l);
            if (error.empty() && !l.unlocks.empty() && ColourIndex(l.unlocks) < 0)
                error = path + ".unlocks: expected the name of one of the colours";
            levels.push_back(std::move(l));
        }
    }
    if (!error.empty()) {
        levels.clear();
        colours.clear();
        return file + ": " + error;
    }
    return {};
}

const LevelSpec* Campaign::Level(int number) const {
    if (number < 1 || number > static_cast<int>(levels.size())) return nullptr;
    // The pointer leads into the levels vector and is good only until that changes, for instance
    // on another load.
    return &levels[number - 1];
}

std::string Campaign::SceneName(int number) {
    return "Level" + std::to_string(number);
}

int Campaign::LevelOfScene(std::string_view name) const {
    // Compares with the names SceneName makes, so only the exact form matches: Level3 is found,
    // Level03 gives 0.
    for (const LevelSpec& l : levels)
        if (name == SceneName(l.number)) return l.number;
    return 0;
}

int Campaign::ColourIndex(std::string_view name) const {
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i].name == name) return static_cast<int>(i);
    return -1;
}

int Campaign::UnlockingLevel(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(colours.size())) return 0;
    // Where several levels name the same colour, the first one counts. Level numbers start at 1,
    // so 0 is free to mean none.
    for (const LevelSpec& l : levels)
        if (l.unlocks == colours[colour].name) return l.number;
    return 0;
}

}  // namespace ca
