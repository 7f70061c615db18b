#include "ViewModels/UiThreadProgressSink.h"

#include <QMetaObject>

#include <utility>

namespace Tarnwick::ViewModels {

UiThreadProgressSink::UiThreadProgressSink(QObject* receiver, ApplyProgress apply)
    : receiver_(receiver)
    , apply_(std::move(apply))
    , context_(std::make_unique<QObject>()) {}

UiThreadProgressSink::~UiThreadProgressSink() = default;

void UiThreadProgressSink::Report(const Models::FlashProgress& progress) {
    // Queued even on the receiver's own thread, so reports never run inside the engine's call stack.
    QMetaObject::invokeMethod(
        context_.get(),
        [receiver = receiver_, apply = apply_, progress] {
            if (receiver)
                apply(progress);
        },
        Qt::QueuedConnection);
}

} // namespace Tarnwick::ViewModels
