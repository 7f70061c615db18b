#pragma once

#include "Services/IAppSessionStore.h"

#include <optional>

namespace Tarnwick::Tests {

// A token store that keeps the token in memory, for tests of the services that read and store it.
class MemorySessionStore final : public Services::IAppSessionStore {
public:
    std::optional<QString> token;
    int writes = 0;

    // A copy: QCoro moves from a non-const lvalue handed to co_return.
    QCoro::Task<std::optional<QString>> GetAsync() override { co_return std::optional<QString>(token); }
    QCoro::Task<void> SetAsync(QString newToken) override {
        token = newToken;
        ++writes;
        co_return;
    }
    void Clear() override { token.reset(); }
};

} // namespace Tarnwick::Tests
