#include "ViewModels/UiThreadProgressSink.h"

#include <QMetaObject>

#include <utility>

namespace Tarnwick::ViewModels {

UiThreadProgressSink::UiThreadProgressSink(QObject* receiver, ApplyProgress apply)
    : receiver_(receiver)
    , apply_(std::move(apply)) {}

void UiThreadProgressSink::Report(const Models::FlashProgress& progress) {
    // Queued even on the receiver's own thread, so reports never run inside the engine's call stack.
    QMetaObject::invokeMethod(
        receiver_, [apply = apply_, progress] { apply(progress); }, Qt::QueuedConnection);
}

} // namespace Tarnwick::ViewModels
