#pragma once

namespace zelvan {

/// Ends the application's own process; tests put a recorder in its place so that a quit sequence can run
/// inside the test process.
class ProcessExit {
public:
    virtual ~ProcessExit() = default;
    virtual void exit(int code) = 0;
};

/// Leaves the event loop with `code`, which main returns.
class ApplicationExit final : public ProcessExit {
public:
    void exit(int code) override;
};

} // namespace zelvan
