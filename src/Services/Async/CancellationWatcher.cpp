#include "Services/Async/CancellationWatcher.h"

#include <QMetaObject>

namespace Tarnwick::Services {

CancellationWatcher::CancellationWatcher(const CancellationToken& token, QObject* parent)
    : QObject(parent) {
    std::function<void()> notify = [this]() {
        QMetaObject::invokeMethod(this, &CancellationWatcher::cancelled, Qt::QueuedConnection);
    };
    callback_ =
        std::make_unique<std::stop_callback<std::function<void()>>>(token.StopToken(), std::move(notify));
}

// Dropping the callback first waits for a callback running on another thread, so no queued call
// is posted to a destroyed object.
CancellationWatcher::~CancellationWatcher() {
    callback_.reset();
}

} // namespace Tarnwick::Services
