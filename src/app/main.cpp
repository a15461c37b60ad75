// crowd-arena: the one game binary.
#include <exception>
#include <iostream>
#include <new>

#include "app/CommandLine.h"
#include "app/GameFiles.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"
#ifdef CA_DESKTOP
#include "app/desktop/Desktop.h"
#endif

namespace {

int Run(int argc, char** argv) {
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

}  // namespace

// Data is checked before it is used, so nothing should throw; should something still do
// (memory running out on a huge but valid scene), the player gets one line, not an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "crowd-arena: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "crowd-arena: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "crowd-arena: stopped by an unexpected error\n";
    }
    return 1;
}
