/*
 * Reads the scene names from build.json in the data folder, stopping at the first problem with a
 * message that names the file and, for a bad entry, its index.
 */
#include "app/web/BuildList.h"

#include "platform/data/Json.h"

namespace ca {

BuildList BuildList::Read(const std::string& dataDir) {
    BuildList list;
    const std::string path = dataDir + "/build.json";
    std::string text;
    if (!ReadTextFile(path, text)) {
        list.error = path + ": cannot be read";
        return list;
    }
    Json doc;
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) {
        list.error = path + ": " + parseError;
        return list;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        list.error = path + ": $.scenes: expected an array of scene names";
        return list;
    }
    const Json& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string() || scenes[i].get_ref<const std::string&>().empty()) {
            list.error = path + ": $.scenes[" + std::to_string(i) + "]: expected a scene name";
            // Names already taken are dropped, so a failed read never leaves half a list:
            // ["Arena", 5] reports $.scenes[1] and returns no scenes. An empty array passes, with
            // no scenes and no error.
            list.scenes.clear();
            return list;
        }
        list.scenes.push_back(scenes[i].get<std::string>());
    }
    return list;
}

}  // namespace ca
