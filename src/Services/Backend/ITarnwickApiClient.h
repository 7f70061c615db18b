/*
 * Defines the asynchronous operations that check, register and verify an account at the backend
 * and report a flash. Texts are passed by value, so an implementation written as a coroutine owns
 * them while it is suspended.
 */
#pragma once

#include "Models/OperationResult.h"
#include "Services/Async/CancellationToken.h"
#include "Services/Backend/UserCheckResult.h"

#include <QCoroTask>
#include <QString>

namespace Tarnwick::Services {

// The maker's backend: account operations and the flash report upload.
class ITarnwickApiClient {
public:
    virtual ~ITarnwickApiClient() = default;

    // TarnwickApiClient returns a failed result when the token is cancelled during this exchange,
    // whereas its other requests let OperationCanceledError through.
    virtual QCoro::Task<Models::OperationResult<UserCheckResult>> CheckUserAsync(QString email,
                                                                                 CancellationToken token) = 0;
    // Seven of the parameters are plain texts, so two swapped arguments still compile; check the
    // order at each call.
    virtual QCoro::Task<Models::OperationResult<>>
    RegisterAsync(QString name, QString email, QString selectedCountry, QString detectedCountry,
                  bool newsletterConsent, QString newsletterConsentVersion, QString appVersion,
                  QString privacyPolicyVersion, CancellationToken token) = 0;
    virtual QCoro::Task<Models::OperationResult<>>
    SendVerificationCodeAsync(QString email, QString selectedCountry, CancellationToken token) = 0;
    // In TarnwickApiClient, success also means that the session token has been stored.
    virtual QCoro::Task<Models::OperationResult<>> VerifyCodeAsync(QString email, QString code,
                                                                   CancellationToken token) = 0;
    // Whether the session store can keep the token a verification brings; asked before the code is spent.
    virtual QCoro::Task<bool> CanStoreTokenAsync() = 0;
    virtual QCoro::Task<Models::OperationResult<>> ReportUploadAsync(QString email, QString macAddress,
                                                                     QString firmwareVersion,
                                                                     CancellationToken token) = 0;
};

} // namespace Tarnwick::Services
