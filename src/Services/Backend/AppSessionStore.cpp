#include "Services/Backend/AppSessionStore.h"

#include "Services/Backend/SecretServiceKeyStore.h"
#include "Services/Backend/SecureKeyStoreError.h"
#include "Services/TextChecks.h"

#include <QSettings>

namespace Tarnwick::Services {
AppSessionStore::AppSessionStore()
    : AppSessionStore(std::make_shared<SecretServiceKeyStore>()) {}

AppSessionStore::AppSessionStore(std::shared_ptr<ISecureKeyStore> secureStore)
    : secureStore_(std::move(secureStore)) {}

QCoro::Task<std::optional<QString>> AppSessionStore::GetAsync() {
    const std::optional<QString> secureToken = co_await ReadSecureEntryAsync();
    if (secureToken && !TextChecks::IsBlank(secureToken))
        co_return secureToken;

    const QVariant legacyToken = QSettings().value(SessionPreferenceKey);
    if (!legacyToken.isValid())
        co_return std::nullopt;
    co_return legacyToken.toString();
}

// A failing secure store counts as one that holds nothing.
QCoro::Task<std::optional<QString>> AppSessionStore::ReadSecureEntryAsync() {
    try {
        co_return co_await secureStore_->ReadAsync(SessionSecureKey);
    } catch (const SecureKeyStoreError&) {
        co_return std::nullopt;
    }
}

// A failed write leaves the token unstored and says so: a session that silently goes unauthenticated would
// send later reports without the user.
QCoro::Task<bool> AppSessionStore::SetAsync(QString token) {
    try {
        co_await secureStore_->WriteAsync(SessionSecureKey, token);
        co_return true;
    } catch (const SecureKeyStoreError&) {
        co_return false;
    }
}

// A store that is missing or locked refuses the throwaway entry as it would refuse the token.
QCoro::Task<bool> AppSessionStore::CanStoreAsync() {
    try {
        co_await secureStore_->WriteAsync(StoreCheckSecureKey, StoreCheckValue);
        secureStore_->Remove(StoreCheckSecureKey);
        co_return true;
    } catch (const SecureKeyStoreError&) {
        co_return false;
    }
}

void AppSessionStore::Clear() {
    try {
        secureStore_->Remove(SessionSecureKey);
    } catch (const SecureKeyStoreError&) {
    }
    QSettings().remove(SessionPreferenceKey);
}

} // namespace Tarnwick::Services
