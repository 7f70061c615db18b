#pragma once

#include "Services/Backend/IAppSessionStore.h"
#include "Services/Backend/ISecureKeyStore.h"

#include <memory>

namespace Tarnwick::Services {

// Keeps the backend's access token in the secure key store only. A plain preferences entry written by
// earlier versions is still read as a fallback and removed by Clear, never written.
class AppSessionStore final : public IAppSessionStore {
public:
    static inline const QString SessionSecureKey = QStringLiteral("backend-access-token");
    static inline const QString SessionPreferenceKey = QStringLiteral("Session/AccessToken");
    // The throwaway entry CanStoreAsync writes and removes.
    static inline const QString StoreCheckSecureKey = QStringLiteral("backend-store-check");
    static inline const QString StoreCheckValue = QStringLiteral("check");

    // Over the Secret Service.
    AppSessionStore();
    explicit AppSessionStore(std::shared_ptr<ISecureKeyStore> secureStore);

    QCoro::Task<std::optional<QString>> GetAsync() override;
    QCoro::Task<bool> SetAsync(QString token) override;
    QCoro::Task<bool> CanStoreAsync() override;
    void Clear() override;

private:
    QCoro::Task<std::optional<QString>> ReadSecureEntryAsync();

    std::shared_ptr<ISecureKeyStore> secureStore_;
};

} // namespace Tarnwick::Services
