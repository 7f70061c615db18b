#pragma once

#include "Services/Backend/IAppSessionStore.h"

#include <optional>
#include <stdexcept>

namespace Tarnwick::Tests {

// A token store that keeps the token in memory, for tests of the services that read and store it.
class MemorySessionStore final : public Services::IAppSessionStore {
public:
    std::optional<QString> token;
    int writes = 0;
    // Makes every write fail as a key store without a Secret Service does.
    bool refuseWrites = false;

    // A copy: QCoro moves from a non-const lvalue handed to co_return.
    QCoro::Task<std::optional<QString>> GetAsync() override { co_return std::optional<QString>(token); }
    QCoro::Task<bool> SetAsync(QString newToken) override {
        if (refuseWrites)
            co_return false;
        token = newToken;
        ++writes;
        co_return true;
    }
    // Makes the key store's check raise, as no real store can be made to on demand.
    bool checkRaises = false;
    QCoro::Task<bool> CanStoreAsync() override {
        if (checkRaises)
            throw std::runtime_error("The key store's check raised.");
        co_return !refuseWrites;
    }
    void Clear() override { token.reset(); }
};

} // namespace Tarnwick::Tests
