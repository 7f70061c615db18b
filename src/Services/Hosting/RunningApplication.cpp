/*
 * Keeps one process-wide pointer to the running application, set by the constructor and cleared by
 * the destructor. The pointer is atomic but does not own the object, so a reference from Require
 * is valid only while that object lives.
 */
#include "Services/Hosting/RunningApplication.h"

#include <atomic>

namespace Tarnwick::Services {

namespace {
std::atomic<RunningApplication*> current{nullptr};
}

RunningApplication::RunningApplication(ServiceContainer& services, Services::IUiServices& ui)
    : services_(services)
    , ui_(ui) {
    RunningApplication* expected = nullptr;
    if (!current.compare_exchange_strong(expected, this))
        throw Services::InvalidOperationError(QStringLiteral("An application is running already."));
}

RunningApplication::~RunningApplication() {
    RunningApplication* expected = this;
    // Clears the pointer only if it still names this object.
    current.compare_exchange_strong(expected, nullptr);
}

RunningApplication* RunningApplication::Current() {
    return current.load();
}

RunningApplication& RunningApplication::Require(const QString& failureMessage) {
    RunningApplication* application = Current();
    if (application == nullptr)
        throw Services::InvalidOperationError(failureMessage);
    return *application;
}

} // namespace Tarnwick::Services
