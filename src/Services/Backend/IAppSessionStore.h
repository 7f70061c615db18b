#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// The stored access token of the backend session.
class IAppSessionStore {
public:
    virtual ~IAppSessionStore() = default;

    virtual QCoro::Task<std::optional<QString>> GetAsync() = 0;
    // True when the token was stored; false when the store could not keep it.
    virtual QCoro::Task<bool> SetAsync(QString token) = 0;
    // Whether the store can keep a token now (running, unlocked), checked without touching the token.
    virtual QCoro::Task<bool> CanStoreAsync() = 0;
    virtual void Clear() = 0;
};

} // namespace Tarnwick::Services
