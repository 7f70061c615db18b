#pragma once

namespace Tarnwick {

// The application's entry: sets up the process, builds the application and runs its event loop.
class Program {
public:
    // Returns the process exit code: 0 after the window was closed, 1 when the start failed (the reason is on
    // stderr and no window was shown).
    static int Main(int argc, char* argv[]);
};

} // namespace Tarnwick
