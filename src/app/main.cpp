// crowd-arena: the one game binary.
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameFiles.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#ifdef CA_DESKTOP
#include "app/desktop/Desktop.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = ca::ParseCommandLine(args, error);
    if (!cl) {
        std::cerr << "crowd-arena: " << error << "\n" << ca::Usage();
        return 2;
    }
    if (cl->help) {
        std::cout << ca::Usage();
        return 0;
    }
    // A screenshot is a headless run up to its moment, so it repeats like one.
    const bool screenshot = !cl->screenshotFile.empty();
    if (screenshot) {
        cl->headless = true;
        cl->seconds = cl->screenshotAt;
    }
    if (!ca::PrepareReplay(*cl, error)) {
        std::cerr << "crowd-arena: " << error << "\n";
        return 1;
    }
    const ca::GameFiles files = ca::LocateGameFiles(cl->dataDir);
    if (!files.error.empty()) {
        std::cerr << "crowd-arena: " << files.error << "\n";
        return 1;
    }
    cl->dataDir = files.dataDir;
    ca::Engine engine;
    engine.screenWidth = cl->width;
    engine.screenHeight = cl->height;
    if (std::string e = ca::SetUpGame(engine, *cl); !e.empty()) {
        std::cerr << "crowd-arena: " << e << "\n";
        return 1;
    }
#ifdef CA_DESKTOP
    if (screenshot) {
        if (int code = ca::RunHeadless(engine, *cl, std::cout, std::cerr); code != 0) return code;
        return ca::SaveScreenshot(engine, cl->screenshotFile, cl->width, cl->height, files.fontFile)
                   ? 0
                   : 1;
    }
    if (!cl->headless) {
        ca::DesktopOptions options;
        options.width = cl->width;
        options.height = cl->height;
        options.fontPath = files.fontFile;
        return ca::RunDesktop(engine, options);
    }
#else
    if (screenshot) {
        std::cerr << "crowd-arena: this build has no renderer for --screenshot\n";
        return 1;
    }
#endif
    return ca::RunHeadless(engine, *cl, std::cout, std::cerr);
}
