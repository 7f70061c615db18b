#pragma once

#include "Services/IAppSessionStore.h"
#include "Services/ISecureKeyStore.h"

#include <memory>

namespace Tarnwick::Services {

// Keeps the backend's access token in the secure key store only. A plain preferences entry written by
// earlier versions is still read as a fallback and removed by Clear, never written.
class AppSessionStore final : public IAppSessionStore {
public:
    static inline const QString SessionSecureKey = QStringLiteral("backend-access-token");
    static inline const QString SessionPreferenceKey = QStringLiteral("Session/AccessToken");

    // Over the Secret Service.
    AppSessionStore();
    explicit AppSessionStore(std::shared_ptr<ISecureKeyStore> secureStore);

    QCoro::Task<std::optional<QString>> GetAsync() override;
    QCoro::Task<bool> SetAsync(QString token) override;
    void Clear() override;

private:
    QCoro::Task<std::optional<QString>> ReadSecureEntryAsync();

    std::shared_ptr<ISecureKeyStore> secureStore_;
};

} // namespace Tarnwick::Services
