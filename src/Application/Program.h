#pragma once

namespace Tarnwick {

class SingleInstance;

// The application's entry: sets up the process, builds the application and runs its event loop.
class Program {
public:
    // Returns the process exit code: 0 after the window was closed or after a running instance of the same
    // data folder was asked to show its window, 1 when the start failed (the reason is on stderr and the
    // application's window was not shown).
    static int Main(int argc, char* argv[]);

private:
    // A later start: brings the running instance's window to the front, or says in a window of its own (and
    // on stderr) that the application runs.
    static int HandOverToRunningInstance(const SingleInstance& instance);
};

} // namespace Tarnwick
