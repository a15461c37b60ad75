#pragma once
// Builds a scene from its JSON file, with the templates it names.
//
// A scene file is {"objects": [OBJECT, ...]}; a template file is one OBJECT. An OBJECT:
//   {"id": "local id", "name": "...", "tag": "...", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "behaviours": [{"class": "ClassName", "field": value, ...}, ...],
//    "children": [OBJECT, ...]}
// or an instance of a template, {"template": "Name", ...} with the same keys overriding it
// (a behaviour entry then sets fields of the first behaviour of its class on the clone).
// A handle field holds a local id, "@Template" for a template, or null. Every value is
// checked; the first problem stops the load with "file: $.json.path: what was expected".
// Every number is finite and within kDataBound, and so is each object's world place and
// size; fields may state narrower ranges. Lists, objects and files have fixed maxima, and
// templates may not refer to each other in a loop.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClassRegistry.h"
#include "platform/data/Json.h"
#include "platform/scene/Scene.h"

namespace ca {

class SceneLoader {
public:
    SceneLoader(const ClassRegistry& classes, std::string dataDir);
    // Builds the file's objects into `scene` inside the scene's open build. Returns the
    // message of the first problem, or an empty string.
    std::string Load(const std::string& path, Scene& scene);
    // The same for scene text already in memory; `file` names it in messages.
    std::string LoadText(const std::string& text, const std::string& file, Scene& scene);

private:
    struct FileState;
    std::string BuildObject(FileState& f, const Json& j, const std::string& path, Object* parent,
                            bool asTemplate);
    std::string SetFields(FileState& f, const Json& j, const std::string& path);
    std::string ApplyBehaviourFields(FileState& f, Behaviour& b, const Json& j,
                                     const std::string& path);
    std::string Template(const std::string& name, Ref<Object>& out);
    std::string LoadTemplate(const std::string& name, const std::string& path, Ref<Object>& out);

    const ClassRegistry& classes_;
    std::string dataDir_;
    Scene* scene_ = nullptr;
    std::map<std::string, Ref<Object>> templates_;
    std::vector<std::string> loading_;         // templates being built, outermost first
    std::vector<std::unique_ptr<Json>> docs_;  // template files, alive while fields are set
};

// Registers the platform's own behaviour classes (colliders, bodies, agents, ...).
void RegisterEngineClasses(ClassRegistry& classes);

}  // namespace ca
