#pragma once

#include "Services/Async/CancellationToken.h"

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>

namespace Tarnwick::Services {

// Turns a token's cancellation, which may come from any thread, into a signal on this object's thread,
// so that a coroutine can await it next to Qt signals. A token cancelled already signals on the next
// turn of the event loop.
class CancellationWatcher : public QObject {
    Q_OBJECT

public:
    explicit CancellationWatcher(const CancellationToken& token, QObject* parent = nullptr);
    ~CancellationWatcher() override;

signals:
    void cancelled();

private:
    std::unique_ptr<std::stop_callback<std::function<void()>>> callback_;
};

} // namespace Tarnwick::Services
