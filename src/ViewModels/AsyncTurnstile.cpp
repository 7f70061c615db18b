#include "ViewModels/AsyncTurnstile.h"

#include <QCoroSignal>

namespace Tarnwick::ViewModels {

QCoro::Task<void> AsyncTurnstile::EnterAsync() {
    // The wake-up is queued, so another caller may slip in first; hence the loop.
    while (occupied_)
        co_await qCoro(this, &AsyncTurnstile::left);
    occupied_ = true;
}

void AsyncTurnstile::Leave() {
    occupied_ = false;
    emit left();
}

} // namespace Tarnwick::ViewModels
