/*
 * Sends account and report operations to the backend as JSON POST requests and maps what comes
 * back to an OperationResult. CreateRequestAsync writes the body and adds the stored session
 * token, and ExchangeAsync sends it. SendAsync wraps both and translates failures into error
 * codes, with an optional step that runs on a success status. VerifyCodeAsync uses that step to
 * store the token that later requests carry. CheckUserAsync has its own error handling, because it
 * returns a value and treats cancellation differently.
 */
#include "Services/Backend/TarnwickApiClient.h"

#include "Models/ErrorCodes.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Backend/HttpRequestError.h"
#include "Services/Files/SizeOverflowError.h"
#include "Services/Json/JsonError.h"
#include "Services/Json/JsonReading.h"
#include "Services/TextChecks.h"

#include <stdexcept>

namespace Tarnwick::Services {
namespace {

const QString CheckUserPath = QStringLiteral("api/account/check");
const QString RegisterPath = QStringLiteral("api/account/register");
const QString ReportUploadPath = QStringLiteral("api/reports/flash");
const QString SendCodePath = QStringLiteral("api/account/send-code");
const QString SessionAuthScheme = QStringLiteral("Bearer");
const QString VerifyCodePath = QStringLiteral("api/account/verify-code");

using Models::OperationResult;

const QByteArray PostMethod = QByteArrayLiteral("POST");
const QString EmailMember = QStringLiteral("email");
const QString NameMember = QStringLiteral("name");
const QString SelectedCountryMember = QStringLiteral("selectedCountry");
const QString DetectedCountryMember = QStringLiteral("detectedCountry");
const QString NewsletterConsentMember = QStringLiteral("newsletterConsent");
const QString NewsletterConsentVersionMember = QStringLiteral("newsletterConsentVersion");
const QString AppVersionMember = QStringLiteral("appVersion");
const QString PrivacyPolicyVersionMember = QStringLiteral("privacyPolicyVersion");
const QString CodeMember = QStringLiteral("code");
const QString DeviceMacAddressMember = QStringLiteral("deviceMacAddress");
const QString FirmwareVersionMember = QStringLiteral("firmwareVersion");
// The members read from replies begin with a capital letter, unlike the request members above.
const QString ExistsReply = QStringLiteral("Exists");
const QString VerifiedReply = QStringLiteral("Verified");
const QString AuthenticatedReply = QStringLiteral("Authenticated");
const QString AccessTokenReply = QStringLiteral("AccessToken");
const QString ExpiresAtUtcReply = QStringLiteral("ExpiresAtUtc");

// A text the caller left out goes on the wire as JSON null.
QJsonValue TextValue(const QString& text) {
    // Only a null QString counts as left out; an empty one that is not null goes out as an empty
    // JSON text.
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

// A token that may go out in the Authorization header as it stands.
bool IsUsableToken(const std::optional<QString>& token) {
    // Applied to stored tokens before they are sent and to new ones before they are stored, so
    // both places follow one rule. The presence test comes first because the last one dereferences
    // the token.
    return token && !TextChecks::IsBlank(token) && HttpClient::IsSafeHeaderValue(*token);
}

// Refuses null only; an empty text passes.
QString RequireText(const QString& text, const char* missingMessage) {
    if (text.isNull())
        throw std::invalid_argument(missingMessage);
    return text;
}

// The reply as a user check result; nothing when the body is JSON null or cannot be read as one.
std::optional<UserCheckResult> ReadUserCheckResult(const QByteArray& body) {
    // A JsonError raised anywhere in this block ends as an absent result, which leaves the caller
    // a single case to test.
    try {
        const std::optional<QJsonObject> reply = JsonReading::ParseObject(body);
        if (!reply)
            return std::nullopt;
        return UserCheckResult(JsonReading::Flag(*reply, ExistsReply),
                               JsonReading::Flag(*reply, VerifiedReply),
                               JsonReading::Flag(*reply, AuthenticatedReply));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// The expiry when the reply holds one as an ISO date text. The client never uses it, so an expiry of another
// form (a number, a text that is no date) is left out instead of failing a verification that gave a token.
std::optional<QDateTime> ReadExpiry(const QJsonObject& reply) {
    const std::optional<QJsonValue> member = JsonReading::Member(reply, ExpiresAtUtcReply);
    // A member of another type is turned away before the conversion, so a number is never parsed
    // as a date.
    if (!member || !member->isString())
        return std::nullopt;
    const QDateTime expiresAt = QDateTime::fromString(member->toString(), Qt::ISODateWithMs);
    if (!expiresAt.isValid())
        return std::nullopt;
    return expiresAt;
}

// A result can be present and still hold no access token, so the caller has to check the token as
// well.
std::optional<TarnwickApiClient::SessionResponse> ReadSessionResponse(const QByteArray& body) {
    try {
        const std::optional<QJsonObject> reply = JsonReading::ParseObject(body);
        if (!reply)
            return std::nullopt;
        return TarnwickApiClient::SessionResponse(JsonReading::Text(*reply, AccessTokenReply),
                                                  ReadExpiry(*reply));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

TarnwickApiClient::SessionResponse::SessionResponse(std::optional<QString> accessToken,
                                                    std::optional<QDateTime> expiresAtUtc)
    : accessToken_(std::move(accessToken))
    , expiresAtUtc_(std::move(expiresAtUtc)) {}

// Both pointers are used later without a null test, so they must be set.
TarnwickApiClient::TarnwickApiClient(std::shared_ptr<HttpClient> httpClient,
                                     std::shared_ptr<IAppSessionStore> sessionStore)
    : httpClient_(std::move(httpClient))
    , sessionStore_(std::move(sessionStore)) {}

QString TarnwickApiClient::Limit(const QString& text) {
    // Counts UTF-16 units, and a text within the limit comes back whole. Error bodies pass through
    // here so that a long server page does not fill the diagnostic.
    return text.left(MaxDiagnosticLength);
}

// Reads the stored token anew for every request, so a token stored by a verification goes with the very
// next request. A stored token that could not stand in a header is treated as none.
QCoro::Task<TarnwickApiClient::Request>
TarnwickApiClient::CreateRequestAsync(QString path, QList<JsonWriting::Member> body) {
    // The authorization starts as a null text and stays so unless a usable token is found, so a
    // request without a session is still sent.
    Request request{path, JsonWriting::WriteObject(body), QString()};
    const std::optional<QString> storedToken = co_await sessionStore_->GetAsync();
    if (IsUsableToken(storedToken))
        request.authorization = SessionAuthScheme + QLatin1Char(' ') + *storedToken;
    co_return request;
}

// Takes the request by value, so the coroutine's frame keeps path, body and authorization alive
// during the exchange.
QCoro::Task<HttpResponse> TarnwickApiClient::ExchangeAsync(Request request, CancellationToken token) {
    co_return co_await httpClient_->SendJsonTextAsync(PostMethod, request.path, request.body,
                                                      request.authorization, token);
}

// Turns network trouble and statuses outside 200 to 299 into failed results. Without a success
// step the status alone decides and the body is not looked at.
QCoro::Task<OperationResult<>> TarnwickApiClient::SendAsync(QString path, QList<JsonWriting::Member> body,
                                                            CancellationToken token, SuccessStep onSuccess) {
    // Built outside the try block, so an exception from the session store reaches the caller
    // instead of being mapped to a network error code.
    const Request request = co_await CreateRequestAsync(path, std::move(body));
    try {
        const HttpResponse response = co_await ExchangeAsync(request, token);
        // The status is tested before the success step runs, so that step sees only answers from
        // 200 to 299.
        if (!response.IsSuccessStatus())
            co_return OperationResult<>::Failure(Models::ErrorCodes::ForHttpStatus(response.StatusCode()),
                                                 Limit(QString::fromUtf8(response.Body())));
        // The step runs inside the try block, so an exception of the types caught below is mapped
        // here even when the step raised it.
        if (onSuccess)
            co_return co_await onSuccess(response);
        co_return OperationResult<>::Success();
    } catch (const OperationCanceledError&) {
        // The idle limit and the caller's cancellation raise the same exception type. If the token
        // is cancelled the caller gave up and the exception goes on; otherwise the server was
        // silent and the result is NetworkTimeout.
        if (token.IsCancellationRequested())
            throw;
        co_return OperationResult<>::Failure(Models::ErrorCodes::NetworkTimeout);
    } catch (const HttpRequestError& error) {
        co_return OperationResult<>::Failure(Models::ErrorCodes::ServerUnreachable,
                                             QString::fromStdString(error.what()));
    } catch (const SizeOverflowError&) {
        // An answer whose head or body passes its size limit counts as unreadable, not as a lost
        // connection.
        co_return OperationResult<>::Failure(Models::ErrorCodes::InvalidResponse);
    }
}

// Unlike SendAsync, this reports a cancellation during the exchange as a failed result instead of
// throwing, so callers must not rely on an exception to notice it.
QCoro::Task<OperationResult<UserCheckResult>> TarnwickApiClient::CheckUserAsync(QString email,
                                                                                CancellationToken token) {
    using Result = OperationResult<UserCheckResult>;
    const QList<JsonWriting::Member> body{{EmailMember, TextValue(email)}};
    const Request request = co_await CreateRequestAsync(CheckUserPath, body);
    // HttpResponse has no default constructor, and the answer is needed after the try block, so it
    // is filled in place through an optional.
    std::optional<HttpResponse> response;
    try {
        response.emplace(co_await ExchangeAsync(request, token));
    } catch (const OperationCanceledError& error) {
        // A cancelled token gives ServerUnreachable and an idle time-out NetworkTimeout; the
        // exception's text goes along as the diagnostic in both cases.
        co_return Result::Failure(token.IsCancellationRequested() ? Models::ErrorCodes::ServerUnreachable
                                                                  : Models::ErrorCodes::NetworkTimeout,
                                  QString::fromUtf8(error.what()));
    } catch (const HttpRequestError& error) {
        co_return Result::Failure(Models::ErrorCodes::ServerUnreachable,
                                  QString::fromStdString(error.what()));
    } catch (const SizeOverflowError&) {
        co_return Result::Failure(Models::ErrorCodes::InvalidResponse);
    }

    const QString bodyText = QString::fromUtf8(response->Body());
    // Tested before parsing, so an error answer keeps its status code even when its body is not
    // JSON. A 404 with a plain text body is reported by its status and not as InvalidResponse.
    if (!response->IsSuccessStatus())
        co_return Result::Failure(Models::ErrorCodes::ForHttpStatus(response->StatusCode()), Limit(bodyText));
    const std::optional<UserCheckResult> result = ReadUserCheckResult(response->Body());
    // A success status with a body of JSON null, or one that cannot be read, ends here with the
    // shortened body as its diagnostic.
    if (!result)
        co_return Result::Failure(Models::ErrorCodes::InvalidResponse, Limit(bodyText));
    co_return Result::Success(*result);
}

QCoro::Task<OperationResult<>>
TarnwickApiClient::RegisterAsync(QString name, QString email, QString selectedCountry,
                                 QString detectedCountry, bool newsletterConsent,
                                 QString newsletterConsentVersion, QString appVersion,
                                 QString privacyPolicyVersion, CancellationToken token) {
    // Each member is written even when its text is missing, because TextValue puts null in its
    // place. The consent is a plain bool and has no such absent state.
    const QList<JsonWriting::Member> body{
        {EmailMember, TextValue(email)},
        {NameMember, TextValue(name)},
        {SelectedCountryMember, TextValue(selectedCountry)},
        {DetectedCountryMember, TextValue(detectedCountry)},
        {NewsletterConsentMember, newsletterConsent},
        {NewsletterConsentVersionMember, TextValue(newsletterConsentVersion)},
        {AppVersionMember, TextValue(appVersion)},
        {PrivacyPolicyVersionMember, TextValue(privacyPolicyVersion)},
    };
    co_return co_await SendAsync(RegisterPath, body, token);
}

QCoro::Task<OperationResult<>> TarnwickApiClient::SendVerificationCodeAsync(QString email,
                                                                            QString selectedCountry,
                                                                            CancellationToken token) {
    const QList<JsonWriting::Member> body{
        {EmailMember, TextValue(email)},
        {SelectedCountryMember, TextValue(selectedCountry)},
    };
    // No success step is given, so an answer from 200 to 299 is enough.
    co_return co_await SendAsync(SendCodePath, body, token);
}

// The only operation that normalises the e-mail address. The token is stored, and waited for, before the
// verification counts as done; a failed verification stores nothing. A token that could not go out in a
// header is an invalid reply, and one the key store could not keep fails the verification.
QCoro::Task<bool> TarnwickApiClient::CanStoreTokenAsync() {
    return sessionStore_->CanStoreAsync();
}

// Sends the normalised address and code, then stores the returned token in a step that SendAsync
// runs and awaits. The result is a success only after SetAsync has reported the token as stored.
QCoro::Task<OperationResult<>> TarnwickApiClient::VerifyCodeAsync(QString email, QString code,
                                                                  CancellationToken token) {
    const QString normalisedEmail = RequireText(email, "The e-mail address is missing.").trimmed().toLower();
    // Only the ends are trimmed, so " 12 34 " becomes "12 34", and the case of letters is kept.
    const QString normalisedCode = RequireText(code, "The code is missing.").trimmed();
    const QList<JsonWriting::Member> body{{EmailMember, normalisedEmail}, {CodeMember, normalisedCode}};
    // A suspended lambda coroutine reads its captures from the closure object, which must
    // therefore outlive it. SendAsync holds its own copy of the step until the step has ended, and
    // the response is passed by value for the same reason.
    const SuccessStep storeToken = [this](HttpResponse response) -> QCoro::Task<OperationResult<>> {
        const std::optional<SessionResponse> session = ReadSessionResponse(response.Body());
        // An unusable token is refused before it reaches the store, since CreateRequestAsync would
        // ignore it on every later request.
        if (!session || !IsUsableToken(session->AccessToken()))
            co_return OperationResult<>::Failure(Models::ErrorCodes::InvalidResponse,
                                                 Limit(QString::fromUtf8(response.Body())));
        // The token can be dereferenced because IsUsableToken has confirmed that it is present.
        const bool stored = co_await sessionStore_->SetAsync(*session->AccessToken());
        if (!stored)
            co_return OperationResult<>::Failure(Models::ErrorCodes::TokenStoreUnavailable);
        co_return OperationResult<>::Success();
    };
    co_return co_await SendAsync(VerifyCodePath, body, token, storeToken);
}

// The e-mail address is accepted and not sent: the Authorization header tells the backend who reports.
QCoro::Task<OperationResult<>> TarnwickApiClient::ReportUploadAsync(QString email, QString macAddress,
                                                                    QString firmwareVersion,
                                                                    CancellationToken token) {
    // Without a usable stored token this body goes out with no authorization, and nothing in it
    // names the account.
    const QList<JsonWriting::Member> body{
        {DeviceMacAddressMember, TextValue(macAddress)},
        {FirmwareVersionMember, TextValue(firmwareVersion)},
    };
    co_return co_await SendAsync(ReportUploadPath, body, token);
}

} // namespace Tarnwick::Services
