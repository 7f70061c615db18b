#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace Tarnwick::Tools {

// The account half's state, kept in accounts.json in the data folder and saved after every change:
// users by normalised e-mail address, pending codes, issued access tokens and the flash reports received.
class AccountStore {
public:
    enum class CodeCheck { Accepted, Wrong, Expired };

    static constexpr qint64 CodeLifetimeSeconds = 10 * 60;
    static constexpr qint64 TokenLifetimeDays = 30;

    explicit AccountStore(const QString& dataFolder);

    static QString Normalise(const QString& email);

    std::optional<QJsonObject> User(const QString& email) const;
    void SaveUser(const QString& email, QJsonObject registration);
    // A new six-digit code for the user, replacing any earlier one.
    QString IssueCode(const QString& email);
    // A code older than its lifetime, or any code when codesExpired is set, is refused as expired.
    CodeCheck CheckCode(const QString& email, const QString& code, bool codesExpired) const;
    // Marks the user verified, forgets the code and issues an access token.
    QJsonObject CompleteVerification(const QString& email);
    // The e-mail address the token was issued for, if it was.
    std::optional<QString> AccountOfToken(const QString& token) const;
    void AddReport(QJsonObject report);

    QJsonObject ToJson() const { return state_; }

private:
    QJsonObject Section(const QString& name) const;
    void SetSection(const QString& name, const QJsonObject& section);
    void Save() const;

    QString path_;
    QJsonObject state_;
};

} // namespace Tarnwick::Tools
