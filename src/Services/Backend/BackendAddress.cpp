/*
 * Chooses the backend's base address, either the built-in one or an override from the environment
 * that has to pass a set of checks before it is returned.
 */
#include "Services/Backend/BackendAddress.h"

#include "Services/InvalidOperationError.h"

#include <QHostAddress>

namespace Tarnwick::Services {
namespace {

QString RefusedMessage(const QString& text) {
    return QStringLiteral(
               "%1 must be an https address, or an http address on this computer: '%2' is neither.")
        .arg(QString::fromLatin1(BackendAddress::OverrideVariable), text);
}

// Apart from localhost only address literals match, since another name parses to a null address
// and no lookup is made.
bool IsLoopback(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace

QUrl BackendAddress::FromEnvironment() {
    // A variable that is set but empty still counts as set and is refused by ParseOverride.
    if (!qEnvironmentVariableIsSet(OverrideVariable))
        return BackendBaseAddress;
    return ParseOverride(qEnvironmentVariable(OverrideVariable));
}

QUrl BackendAddress::ParseOverride(const QString& text) {
    QUrl address(text.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    const bool allowed =
        scheme == QLatin1String("https") || (scheme == QLatin1String("http") && IsLoopback(address.host()));
    if (!address.isValid() || address.isRelative() || address.host().isEmpty() || !allowed ||
        address.hasQuery() || address.hasFragment() || !address.userInfo().isEmpty())
        throw InvalidOperationError(RefusedMessage(text));
    // The path /api becomes /api/, so that v1 resolves to /api/v1 and not to /v1.
    if (!address.path().endsWith(QLatin1Char('/')))
        address.setPath(address.path() + QLatin1Char('/'));
    return address;
}

} // namespace Tarnwick::Services
