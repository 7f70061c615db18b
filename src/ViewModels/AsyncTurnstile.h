#pragma once

#include <QCoroTask>
#include <QObject>

namespace Tarnwick::ViewModels {

// Lets one coroutine at a time through a section that spans several suspensions. Single-threaded: every
// caller runs on this object's thread.
class AsyncTurnstile final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Completes once no other caller is inside; the caller is then inside until it calls Leave.
    QCoro::Task<void> EnterAsync();
    void Leave();

signals:
    void left();

private:
    bool occupied_ = false;
};

} // namespace Tarnwick::ViewModels
