#pragma once

#include "Services/Hosting/IUiServices.h"
#include "Services/Hosting/ServiceContainer.h"
#include "Services/InvalidOperationError.h"

#include <QString>

#include <memory>

namespace Tarnwick::Services {

// The running application as the pages see it: its service container and its UI services. The application
// object holds one for its whole life; page tests make their own. At most one is current at a time.
class RunningApplication {
public:
    RunningApplication(ServiceContainer& services, Services::IUiServices& ui);
    ~RunningApplication();
    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;

    // The current application, or nullptr when none runs.
    static RunningApplication* Current();

    ServiceContainer& Services() { return services_; }
    Services::IUiServices& Ui() { return ui_; }

    // The current application; throws InvalidOperationError with the page's own message when none runs.
    static RunningApplication& Require(const QString& failureMessage);

    // A service of the current application, for a page's constructor.
    template <typename Service>
    static std::shared_ptr<Service> RequireService(const QString& failureMessage) {
        return Require(failureMessage).Services().GetRequiredService<Service>();
    }

private:
    ServiceContainer& services_;
    Services::IUiServices& ui_;
};

} // namespace Tarnwick::Services
