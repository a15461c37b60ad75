// crowd-arena: the one game binary.
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRunner.h"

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
    ca::Engine engine;
    if (std::string e = ca::SetUpGame(engine, *cl); !e.empty()) {
        std::cerr << e << "\n";
        return 1;
    }
    // Until the window front end lands, every run is headless.
    return ca::RunHeadless(engine, *cl, std::cout, std::cerr);
}
