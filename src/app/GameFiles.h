#pragma once
// Where the game's data folder and HUD font are. An installed game keeps them in
// PREFIX/share/crowd-arena beside PREFIX/bin/crowd-arena (what `cmake --install` and the
// .deb lay out); the build tree mirrors that layout with links, so the binary finds its
// files the same way wherever it runs from, and never through a path fixed at build time.
#include <string>

namespace ca {

struct GameFiles {
    std::string dataDir;   // holds build.json, scenes/ and templates/
    std::string fontFile;  // the HUD font
    std::string error;     // set when no data folder was found; names where it looked
};

// `dataOption` (--data DIR) wins when given; otherwise share/crowd-arena is looked for above
// the running binary's folder (its parent, then its grandparent). The font comes from the
// same share folder, or else from Debian's fonts-dejavu-core.
GameFiles LocateGameFiles(const std::string& dataOption);

}  // namespace ca
