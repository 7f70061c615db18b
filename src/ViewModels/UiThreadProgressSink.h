#pragma once

#include "Services/IProgressSink.h"

#include <QObject>

#include <functional>

namespace Tarnwick::ViewModels {

// A progress sink that accepts reports from any thread and applies each one on the receiver's thread,
// in the order they were given. Reports still queued when the receiver is destroyed are dropped.
class UiThreadProgressSink final : public Services::IProgressSink {
public:
    using ApplyProgress = std::function<void(const Models::FlashProgress& progress)>;

    UiThreadProgressSink(QObject* receiver, ApplyProgress apply);

    void Report(const Models::FlashProgress& progress) override;

private:
    QObject* receiver_;
    ApplyProgress apply_;
};

} // namespace Tarnwick::ViewModels
