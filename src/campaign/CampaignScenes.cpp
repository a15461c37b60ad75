/*
 * Turns campaign levels into scene descriptions in JSON. Install reads the data into one shared
 * campaign and hands the engine a scene maker; Makes and Make then find the level for a scene
 * name, and LevelScene puts its object list together with the small builders above it. Objects
 * refer to one another by text ids such as player, row0 or icon0, so an id changed in one builder
 * has to change wherever it is used.
 */
#include "campaign/CampaignScenes.h"

#include <algorithm>
#include <memory>

namespace ca {

namespace {

Campaign& Installed() {
    // Built on first use and kept until the program ends. Install replaces its contents, so a
    // LevelSpec pointer taken before that must not be used after it.
    static Campaign campaign;
    return campaign;
}

Json Vec(float x, float y, float z) {
    return Json::array({x, y, z});
}
Json Rgba(const Color& c) {
    return Json::array({c.x, c.y, c.z, c.w});
}

Json Element(Json anchor, Json at, Json size, Json pivot = nullptr) {
    // A braced list of pairs that each start with a string becomes a JSON object. Lists meant as
    // arrays go through Json::array, so that such pairs are not taken for members.
    Json e = {{"class", "UIElement"}, {"anchor", anchor}, {"anchoredPosition", at}, {"size", size}};
    if (!pivot.is_null()) e["pivot"] = pivot;
    return e;
}

Json Text(const std::string& text, float fontSize, const char* align = nullptr) {
    Json t = {{"class", "UIText"}, {"text", text}, {"fontSize", fontSize}};
    if (align) t["align"] = align;
    return t;
}

// A wall of the closing field: a solid box that steps in towards the centre.
Json OuterWall(Vec3 at, Vec3 size, const LevelSpec& l) {
    Json box = Vec(size.x, size.y, size.z);
    // The name matters as well as the tag: WallDestroy hides things tagged "Wall" under any other
    // name, so this one keeps the four walls from hiding each other where they meet.
    return {{"name", "Wall"},
            {"tag", "Wall"},
            {"position", Vec(at.x, at.y, at.z)},
            {"behaviours",
             Json::array({{{"class", "Collider"}, {"shape", "box"}, {"size", box}},
                          {{"class", "NavObstacle"}, {"size", box}},
                          {{"class", "FieldConstructions"},
                           {"centerPoint", "fieldCentre"},
                           {"movementSpeed", 1},
                           {"_warningGO", "wallWarning"}},
                          {{"class", "ClosingRing"}, {"ring", l.ring}, {"pause", l.wallPause}},
                          {{"class", "WallDestroy"}},
                          {{"class", "MeshRenderer"},
                           {"mesh", "box"},
                           {"size", box},
                           {"material", "@WallMaterial"}}})}};
}

// The edge icon that points at a bot out of view: an arrow over a dot, in its colour.
Json MarkerIcon(int i, const Color& c) {
    // The bot's Marker in LevelScene refers to the icon and arrow ids with this same number.
    std::string n = std::to_string(i);
    return {
        {"id", "icon" + n},
        {"name", "BotMarker"},
        {"behaviours",
         Json::array({Element(Vec(0, 0, 0), Vec(0, 0, 0), Vec(30, 54, 0), Vec(0.5f, 1, 0))})},
        {"children",
         Json::array(
             {{{"id", "arrow" + n},
               {"name", "Arrow"},
               {"behaviours",
                Json::array({Element(Vec(0.5f, 1, 0), Vec(0, -11, 0), Vec(22, 22, 0)),
                             {{"class", "UIImage"}, {"sprite", "arrow"}, {"color", Rgba(c)}}})}},
              {{"name", "Dot"},
               {"behaviours",
                Json::array(
                    {Element(Vec(0.5f, 0, 0), Vec(0, 15, 0), Vec(30, 30, 0)),
                     {{"class", "UIImage"}, {"sprite", "circle"}, {"color", Rgba(c)}}})}}})}};
}

// One row of the leaderboard: the leader's colour, name and count.
Json BoardRow(int row, const std::string& name, const Color& c) {
    // Rows are 40 high and 46 apart, counted down from the top of the board: row 0 starts at -12
    // and row 2 at -104.
    const float y = -12.0f - 46.0f * static_cast<float>(row);
    return {{"id", "row" + std::to_string(row)},
            {"name", "Row" + name},
            {"behaviours",
             Json::array({Element(Vec(0, 1, 0), Vec(44, y, 0), Vec(196, 40, 0), Vec(0, 1, 0)),
                          {{"class", "UIImage"}, {"sprite", "panel"}, {"color", Rgba(c)}}})},
            {"children",
             Json::array({{{"name", "Count"},
                           {"behaviours", Json::array({Element(Vec(1, 0.5f, 0), Vec(-12, 0, 0),
                                                               Vec(60, 40, 0), Vec(1, 0.5f, 0)),
                                                       Text("0", 28, "right")})}},
                          {{"name", "Name"},
                           {"behaviours", Json::array({Element(Vec(0, 0.5f, 0), Vec(12, 0, 0),
                                                               Vec(120, 40, 0), Vec(0, 0.5f, 0)),
                                                       Text(name, 24, "left")})}}})}};
}

Json Board(const LevelSpec& l, const Color& playerColour) {
    const int rows = static_cast<int>(l.bots.size()) + 1;
    Json children = Json::array();
    for (int r = 0; r < rows; ++r) {
        // The first rank is placed at -32, which is 20 below its row's top at -12 and so level
        // with the middle of the 40-high row.
        Json rank = {
            {"name", "Rank" + std::to_string(r + 1)},
            {"behaviours", Json::array({Element(Vec(0, 1, 0), Vec(24, -32.0f - 46.0f * float(r), 0),
                                                Vec(32, 40, 0)),
                                        Text(std::to_string(r + 1), 26)})}};
        // Only ranks from 3 on get an id, the same ones LevelScene lists under NumPans. With at
        // least one bot, ranks 1 and 2 are on every board.
        if (r >= 2) rank["id"] = "rank" + std::to_string(r + 1);
        children.push_back(rank);
    }
    children.push_back(BoardRow(0, "You", playerColour));
    for (int b = 0; b < rows - 1; ++b)
        children.push_back(BoardRow(b + 1, l.bots[b].name, l.bots[b].colour));
    return {
        {"name", "Leaderboard"},
        {"behaviours", Json::array({Element(Vec(0, 1, 0), Vec(16, -16, 0),
                                            Vec(252, 20.0f + 46.0f * float(rows), 0), Vec(0, 1, 0)),
                                    {{"class", "UIImage"},
                                     {"sprite", "panel"},
                                     {"color", Json::array({0.1, 0.12, 0.2, 0.55})}}})},
        {"children", children}};
}

// The bots' colours in a row under the level card's title.
Json CardBots(const LevelSpec& l) {
    Json dots = Json::array();
    const float n = static_cast<float>(l.bots.size());
    for (size_t i = 0; i < l.bots.size(); ++i) {
        // Centres the row on 0 with 84 from one dot to the next: three bots land at -84, 0 and 84,
        // two at -42 and 42. Dots 64 wide leave gaps of 20.
        const float x = (static_cast<float>(i) - (n - 1) / 2) * 84.0f;
        dots.push_back(
            {{"name", l.bots[i].name},
             {"behaviours", Json::array({Element(Vec(0.5f, 0.5f, 0), Vec(x, 0, 0), Vec(64, 64, 0)),
                                         {{"class", "UIImage"},
                                          {"sprite", "circle"},
                                          {"color", Rgba(l.bots[i].colour)}}})}});
    }
    return {
        {"id", "cardBots"},
        {"name", "CardBots"},
        {"behaviours", Json::array({Element(Vec(0.5f, 0.5f, 0), Vec(0, -10, 0), Vec(600, 64, 0))})},
        {"children", dots}};
}

}  // namespace

std::string CampaignScenes::Install(Engine& engine) {
    // Filled apart from the installed campaign, so a file with an error in it leaves that campaign
    // and the engine's scene maker as they were.
    Campaign loaded;
    std::string text;
    const std::string path = engine.dataDir + "/campaign.json";
    // A file that cannot be read is no error here, as it would be in Campaign::Load: an empty
    // campaign is installed, and Makes then says no to every name.
    if (ReadTextFile(path, text))
        if (std::string e = loaded.LoadText(text, path); !e.empty()) return e;
    Installed() = std::move(loaded);
    engine.SetSceneMaker(std::make_unique<CampaignScenes>());
    return {};
}

const Campaign& CampaignScenes::Data() {
    return Installed();
}

bool CampaignScenes::Makes(std::string_view name) const {
    return Installed().LevelOfScene(name) > 0;
}

std::string CampaignScenes::Make(std::string_view name, std::string& text, std::string& file) {
    const Campaign& c = Installed();
    // An unknown name gives level 0, which Level turns into null, so one test covers both
    // look-ups.
    const LevelSpec* level = c.Level(c.LevelOfScene(name));
    if (!level) return "no campaign level named '" + std::string(name) + "'";
    file = "campaign.json level " + std::to_string(level->number);
    text = LevelScene(*level, c).dump();
    return {};
}

Json CampaignScenes::LevelScene(const LevelSpec& l, const Campaign& campaign) {
    Json objects = Json::array();
    // With a floor of 32, half is 16 and the wall centres stand at 15.25. The walls are 0.5 thick
    // and fill 15 to 15.5, so spawn positions, which ReadLevel holds to half - 1, come no further
    // out than the inner face.
    const float f = l.floor, half = f / 2, wall = half - 0.75f;
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", Vec(-12, 14, -23)},
         {"rotation", Vec(50, 0, 0)},
         {"behaviours", Json::array({{{"class", "Camera"}, {"fieldOfView", 60}},
                                     {{"class", "CameraMove"}, {"_target", "player"}}})}});
    objects.push_back({{"id", "joystick"},
                       {"name", "Joystick"},
                       {"behaviours", Json::array({Element(Vec(0, 0, 0), Vec(0, 0, 0),
                                                           Vec(1280, 720, 0), Vec(0, 0, 0)),
                                                   {{"class", "FloatingJoystick"}}})}});
    // The box is 0.2 thick and centred at -0.1, which puts its top at y = 0, the height the
    // leaders, barrels and stickmen are placed at.
    Json floorBox = Vec(f, 0.2f, f);
    objects.push_back(
        {{"name", "Floor"},
         {"position", Vec(0, -0.1f, 0)},
         {"behaviours", Json::array({{{"class", "Collider"}, {"shape", "box"}, {"size", floorBox}},
                                     {{"class", "NavFloor"}, {"size", floorBox}},
                                     {{"class", "MeshRenderer"},
                                      {"mesh", "box"},
                                      {"size", floorBox},
                                      {"material", "@FloorMaterial"}}})}});
    // A length of f - 1 is 31 for a floor of 32 and reaches 15.5 either way, as far as the outer
    // faces of the walls at its ends, so the corners are closed.
    objects.push_back(OuterWall(Vec3(0, 0.5f, wall), Vec3(f - 1, 1, 0.5f), l));
    objects.push_back(OuterWall(Vec3(0, 0.5f, -wall), Vec3(f - 1, 1, 0.5f), l));
    objects.push_back(OuterWall(Vec3(wall, 0.5f, 0), Vec3(0.5f, 1, f - 1), l));
    objects.push_back(OuterWall(Vec3(-wall, 0.5f, 0), Vec3(0.5f, 1, f - 1), l));
    Json spawnIds = Json::array();
    // The ids are gathered in the same order for the spawner's _posesToSpawn. The second number of
    // a position is world z, though Vec2 calls it y.
    for (size_t i = 0; i < l.spawns.size(); ++i) {
        std::string id = "spawn" + std::to_string(i);
        spawnIds.push_back(id);
        objects.push_back({{"id", id},
                           {"name", "SpawnPoint"},
                           {"position", Vec(l.spawns[i].x, 0, l.spawns[i].y)}});
    }
    objects.push_back(
        {{"id", "fieldCentre"}, {"name", "FieldCentre"}, {"position", Vec(0, 0.5f, 0)}});
    // An entry is x, z, yaw, so its y holds the z position and its z the angle: (3, -5, 90) stands
    // at (3, 0.5, -5), turned by 90 degrees.
    for (const Vec3& w : l.innerWalls)
        objects.push_back({{"template", "InnerWall"},
                           {"position", Vec(w.x, 0.5f, w.y)},
                           {"rotation", Vec(0, w.z, 0)}});
    for (const Vec2& b : l.barrels)
        objects.push_back({{"template", "Barrel"}, {"position", Vec(b.x, 0, b.y)}});
    for (const Vec2& d : l.dynamite)
        objects.push_back({{"template", "Dynamite"}, {"position", Vec(d.x, 0, d.y)}});

    // Leaders stand on the first spawn positions; the spawner draws their real places.
    objects.push_back({{"template", "PlayerLeader"},
                       {"id", "player"},
                       {"name", "You"},
                       {"position", Vec(l.spawns[0].x, 0, l.spawns[0].y)},
                       {"behaviours", Json::array({{{"class", "PlayerController"},
                                                    {"_floatJoystick", "joystick"}}})}});
    Json botIds = Json::array();
    for (size_t i = 0; i < l.bots.size(); ++i) {
        const LevelBot& b = l.bots[i];
        const std::string n = std::to_string(i);
        // In range because ReadLevel insists on more positions than bots; a LevelSpec filled in
        // any other way has to keep to that too.
        const Vec2 at = l.spawns[i + 1];
        botIds.push_back("bot" + n);
        objects.push_back(
            {{"id", "botMaterial" + n},
             {"name", b.name + "Material"},
             {"behaviours", Json::array({{{"class", "Material"}, {"color", Rgba(b.colour)}}})}});
        objects.push_back(
            {{"template", "BotLeader"},
             {"id", "bot" + n},
             {"name", b.name},
             {"position", Vec(at.x, 0, at.y)},
             {"behaviours",
              Json::array({{{"class", "MeshRenderer"}, {"material", "botMaterial" + n}},
                           {{"class", "NavAgent"}, {"speed", l.botSpeed}},
                           {{"class", "Marker"},
                            {"PointerIconTransform", "icon" + n},
                            {"_arrowImage", "arrow" + n}}})}});
        objects.push_back(MarkerIcon(static_cast<int>(i), b.colour));
    }
    objects.push_back({{"template", "BulletPool"}});
    objects.push_back({{"template", "WallWarning"}, {"id", "wallWarning"}, {"active", false}});

    const Color playerColour =
        campaign.colours.empty() ? Color(0.16f, 0.45f, 0.95f, 1) : campaign.colours[0].colour;
    objects.push_back(Board(l, playerColour));
    // Entries with the same index belong together: row0 and the first count are the player's, row
    // i + 1 and count i + 1 are bot i's.
    Json rows = Json::array({"row0"}), counts = Json::array({0}), ranks = Json::array();
    for (size_t i = 0; i < l.bots.size(); ++i) {
        rows.push_back("row" + std::to_string(i + 1));
        counts.push_back(0);
        // Stops at the number of rows, to match the ids Board gives out: 3 bots make 4 rows, so
        // rank3 and rank4 are listed, while a single bot lists none.
        if (i + 3 <= l.bots.size() + 1) ranks.push_back("rank" + std::to_string(i + 3));
    }
    // The bots' limit is the lower of the two: a crowdLimit of 30 with botCrowdLimit left at 100
    // gives 30.
    objects.push_back(
        {{"template", "CampaignHud"},
         {"behaviours",
          Json::array(
              {{{"class", "Leaderboard"},
                {"TopIcons", rows},
                {"counts", counts},
                {"_bots", botIds},
                {"NumPans", ranks}},
               {{"class", "LevelFlow"},
                {"level", l.number},
                {"crowdLimit", l.crowdLimit},
                {"botCrowdLimit", std::min(l.crowdLimit, l.botCrowdLimit)},
                {"truce", l.truce},
                {"reward", l.reward},
                {"_cardBots", "cardBots"},
                {"_settings", "settings"},
                {"_playerRow", "row0"}},
               {{"class", "SuddenDeath"}, {"after", l.suddenDeath}, {"interval", l.bleed}},
               {{"class", "BotHunt"}, {"reach", l.huntReach}, {"margin", l.huntMargin}}})}});
    // Drawn over the HUD: the card's rivals over the card, settings over the pause menu.
    objects.push_back(CardBots(l));
    objects.push_back({{"template", "SettingsPanel"}, {"id", "settings"}, {"active", false}});
    objects.push_back({{"template", "FpsLabel"}});
    objects.push_back(
        {{"name", "NeutralPool"}, {"behaviours", Json::array({{{"class", "NeutralPool"}}})}});

    // A few free stickmen around every spawn position to start with.
    Json stickmen = Json::array();
    static const float kAround[4][2] = {{1.5f, 0}, {0, 1.5f}, {-1.5f, 0}, {0, -1.5f}};
    int turn = 0;
    for (const Vec2& s : l.spawns)
        for (const auto& d : kAround) {
            // Keeps the stickmen inside the walls: with half at 16 the limit is 14.5, so a spawn
            // at x = 15 puts its +1.5 stickman at 14.5 instead of 16.5.
            Vec2 at(std::clamp(s.x + d[0], -half + 1.5f, half - 1.5f),
                    std::clamp(s.y + d[1], -half + 1.5f, half - 1.5f));
            stickmen.push_back({{"template", "Stickman"},
                                {"position", Vec(at.x, 0, at.y)},
                                {"rotation", Vec(0, float(turn), 0)}});
            // A fixed step turns the stickmen different ways and still yields the same scene each
            // time: 0, 47, 94 and so on, with 329 followed by 16.
            turn = (turn + 47) % 360;
        }
    Json weapons = Json::array();
    for (int w : l.weapons) weapons.push_back("@Weapon" + std::to_string(w));
    // The stickmen are its children because the spawner registers those placed under it when it
    // starts. One grid value serves both axes, so the area is a square.
    objects.push_back({{"id", "spawner"},
                       {"name", "Spawner"},
                       {"behaviours", Json::array({{{"class", "Spawner"},
                                                    {"_neutralTemplate", "@Stickman"},
                                                    {"GridX", l.grid},
                                                    {"GridZ", l.grid},
                                                    {"_player", "player"},
                                                    {"Bots", botIds},
                                                    {"_posesToSpawn", spawnIds},
                                                    {"_weapons", weapons}}})},
                       {"children", stickmen}});
    return {{"objects", objects}};
}

}  // namespace ca
