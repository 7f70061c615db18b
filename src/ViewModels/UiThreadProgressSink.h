#pragma once

#include "Services/Device/IProgressSink.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Tarnwick::ViewModels {

// A progress sink that accepts reports from any thread and applies each one on the receiver's thread,
// in the order they were given. Reports that arrive after the receiver was destroyed, or that were still
// queued when it was, are dropped. Built on the receiver's thread; it must outlive the operation it
// serves, the receiver need not.
class UiThreadProgressSink final : public Services::IProgressSink {
public:
    using ApplyProgress = std::function<void(const Models::FlashProgress& progress)>;

    UiThreadProgressSink(QObject* receiver, ApplyProgress apply);
    ~UiThreadProgressSink() override;

    void Report(const Models::FlashProgress& progress) override;

private:
    QPointer<QObject> receiver_;
    ApplyProgress apply_;
    // Lives on the receiver's thread for as long as the sink, so that a report never names a destroyed
    // receiver in its queued call.
    std::unique_ptr<QObject> context_;
};

} // namespace Tarnwick::ViewModels
