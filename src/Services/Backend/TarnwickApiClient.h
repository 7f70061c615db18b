#pragma once

#include "Services/Backend/HttpClient.h"
#include "Services/Backend/IAppSessionStore.h"
#include "Services/Backend/ITarnwickApiClient.h"
#include "Services/Json/JsonWriting.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace Tarnwick::Services {

// The backend's account and report service: each operation is one POST of a small JSON object, with the
// stored access token in the Authorization header whenever one is stored.
class TarnwickApiClient final : public ITarnwickApiClient {
public:
    static constexpr qsizetype MaxDiagnosticLength = 1024;

    // The verification's reply.
    class SessionResponse {
    public:
        SessionResponse(std::optional<QString> accessToken, std::optional<QDateTime> expiresAtUtc);

        const std::optional<QString>& AccessToken() const { return accessToken_; }
        const std::optional<QDateTime>& ExpiresAtUtc() const { return expiresAtUtc_; }

        bool operator==(const SessionResponse&) const = default;

    private:
        std::optional<QString> accessToken_;
        std::optional<QDateTime> expiresAtUtc_;
    };

    TarnwickApiClient(std::shared_ptr<HttpClient> httpClient, std::shared_ptr<IAppSessionStore> sessionStore);

    QCoro::Task<Models::OperationResult<UserCheckResult>> CheckUserAsync(QString email,
                                                                         CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> RegisterAsync(QString name, QString email, QString selectedCountry,
                                                         QString detectedCountry, bool newsletterConsent,
                                                         QString newsletterConsentVersion, QString appVersion,
                                                         QString privacyPolicyVersion,
                                                         CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> SendVerificationCodeAsync(QString email, QString selectedCountry,
                                                                     CancellationToken token) override;
    QCoro::Task<Models::OperationResult<>> VerifyCodeAsync(QString email, QString code,
                                                           CancellationToken token) override;
    QCoro::Task<bool> CanStoreTokenAsync() override;
    QCoro::Task<Models::OperationResult<>> ReportUploadAsync(QString email, QString macAddress,
                                                             QString firmwareVersion,
                                                             CancellationToken token) override;

    // The text cut to its first MaxDiagnosticLength UTF-16 code units.
    static QString Limit(const QString& text);

private:
    struct Request {
        QString path;
        QByteArray body;
        QString authorization;
    };

    // The operation's own step on a reply with a status from 200 to 299.
    using SuccessStep = std::function<QCoro::Task<Models::OperationResult<>>(HttpResponse)>;

    QCoro::Task<Request> CreateRequestAsync(QString path, QList<JsonWriting::Member> body);
    // The exchange of the four operations other than the user check, with their two guards; without a
    // success step a 200-299 reply is a success whatever its body.
    QCoro::Task<Models::OperationResult<>> SendAsync(QString path, QList<JsonWriting::Member> body,
                                                     CancellationToken token, SuccessStep onSuccess = {});
    QCoro::Task<HttpResponse> ExchangeAsync(Request request, CancellationToken token);

    std::shared_ptr<HttpClient> httpClient_;
    std::shared_ptr<IAppSessionStore> sessionStore_;
};

} // namespace Tarnwick::Services
