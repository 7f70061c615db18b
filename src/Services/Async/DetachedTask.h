#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace Tarnwick::Services {

// Starts a coroutine that nobody awaits. Its errors are caught and handed to the handler instead of
// being lost with the task or ending the application.
class DetachedTask {
public:
    using ErrorHandler = std::function<void(const QString& message)>;

    static void Start(QCoro::Task<void> task, ErrorHandler onError);
};

} // namespace Tarnwick::Services
