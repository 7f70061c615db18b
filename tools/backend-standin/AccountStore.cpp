/*
 * Keeps the account state as one JSON object in memory and mirrors it to disk. The constructor
 * loads that object, and a change takes a copy of a section, edits it and puts it back through
 * SetSection, which rewrites the file. Users, codes and tokens are objects keyed by address or
 * token, while reports form an array. A verification runs IssueCode, CheckCode and
 * CompleteVerification in that order; the last of these does not look at the code, so it must
 * follow an Accepted result.
 */
#include "AccountStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

namespace Tarnwick::Tools {
namespace {

const QString UsersSection = QStringLiteral("users");
const QString CodesSection = QStringLiteral("codes");
const QString TokensSection = QStringLiteral("tokens");
const QString ReportsSection = QStringLiteral("reports");
const QString VerifiedMember = QStringLiteral("verified");
const QString CodeMember = QStringLiteral("code");
const QString IssuedAtMember = QStringLiteral("issuedAt");

// CheckCode parses this text back with the same format, so the two have to change together.
QString NowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString NewToken() {
    // The buffer is filled as eight 32-bit words, so its size must stay a multiple of four. The 32
    // bytes become 43 characters once the padding is left out.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

AccountStore::AccountStore(const QString& dataFolder)
    : path_(QDir(dataFolder).filePath(QStringLiteral("accounts.json"))) {
    // A missing file, or text that does not parse as a JSON object, leaves the state empty.
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly))
        state_ = QJsonDocument::fromJson(file.readAll()).object();
}

QString AccountStore::Normalise(const QString& email) {
    return email.trimmed().toLower();
}

std::optional<QJsonObject> AccountStore::User(const QString& email) const {
    const QJsonValue user = Section(UsersSection).value(Normalise(email));
    if (!user.isObject())
        return std::nullopt;
    return user.toObject();
}

void AccountStore::SaveUser(const QString& email, QJsonObject registration) {
    QJsonObject users = Section(UsersSection);
    // The stored flag overwrites whatever the registration carries, so registering again neither
    // grants nor loses verification. A new address has no stored user and gets false.
    registration.insert(VerifiedMember, User(email).value_or(QJsonObject()).value(VerifiedMember).toBool());
    users.insert(Normalise(email), registration);
    SetSection(UsersSection, users);
}

QString AccountStore::IssueCode(const QString& email) {
    // Drawn from 0 to 999999 and padded with zeros, so 42 becomes "000042".
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    QJsonObject codes = Section(CodesSection);
    codes.insert(Normalise(email), QJsonObject{{CodeMember, code}, {IssuedAtMember, NowText()}});
    SetSection(CodesSection, codes);
    return code;
}

AccountStore::CodeCheck AccountStore::CheckCode(const QString& email, const QString& code,
                                                bool codesExpired) const {
    const QJsonObject pending = Section(CodesSection).value(Normalise(email)).toObject();
    // An address without a pending code also ends here. The code is compared before its age, so a
    // wrong code is Wrong even when the pending one has expired.
    if (pending.isEmpty() || pending.value(CodeMember).toString() != code)
        return CodeCheck::Wrong;
    const QDateTime issuedAt =
        QDateTime::fromString(pending.value(IssuedAtMember).toString(), Qt::ISODateWithMs);
    // Whole seconds are compared, so an age of 600 still passes and 601 does not.
    if (codesExpired || issuedAt.secsTo(QDateTime::currentDateTimeUtc()) > CodeLifetimeSeconds)
        return CodeCheck::Expired;
    return CodeCheck::Accepted;
}

QJsonObject AccountStore::CompleteVerification(const QString& email) {
    const QString key = Normalise(email);
    QJsonObject users = Section(UsersSection);
    QJsonObject user = users.value(key).toObject();
    user.insert(VerifiedMember, true);
    users.insert(key, user);
    SetSection(UsersSection, users);

    // Dropping the code makes it good for one use: a second CheckCode finds nothing pending and
    // answers Wrong.
    QJsonObject codes = Section(CodesSection);
    codes.remove(key);
    SetSection(CodesSection, codes);

    const QString token = NewToken();
    QJsonObject tokens = Section(TokensSection);
    tokens.insert(token, key);
    SetSection(TokensSection, tokens);
    return QJsonObject{
        {QStringLiteral("accessToken"), token},
        {QStringLiteral("expiresAtUtc"),
         QDateTime::currentDateTimeUtc().addDays(TokenLifetimeDays).toString(Qt::ISODateWithMs)},
    };
}

std::optional<QString> AccountStore::AccountOfToken(const QString& token) const {
    const QJsonValue account = Section(TokensSection).value(token);
    if (!account.isString())
        return std::nullopt;
    return account.toString();
}

void AccountStore::AddReport(QJsonObject report) {
    report.insert(QStringLiteral("receivedAt"), NowText());
    // Reports are an array, which Section would read as an empty object, so this bypasses Section
    // and SetSection and has to save by itself.
    QJsonArray reports = state_.value(ReportsSection).toArray();
    reports.append(report);
    state_.insert(ReportsSection, reports);
    Save();
}

// Returns a copy, empty when the section does not exist yet; edits take effect once passed to
// SetSection.
QJsonObject AccountStore::Section(const QString& name) const {
    return state_.value(name).toObject();
}

void AccountStore::SetSection(const QString& name, const QJsonObject& section) {
    state_.insert(name, section);
    Save();
}

void AccountStore::Save() const {
    // QSaveFile replaces the old file at commit, so a failed write leaves the previous state on
    // disk while memory keeps the new one.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(state_).toJson()) < 0 || !file.commit())
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path_));
}

} // namespace Tarnwick::Tools
