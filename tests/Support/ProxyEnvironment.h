#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace Tarnwick::Tests {

// The desktop's proxy variables for the guard's lifetime: https_proxy, http_proxy and no_proxy as given (an
// empty text leaves one unset) and their upper-case and all_proxy forms unset, so that the machine's own
// settings take no part. What was there before is put back afterwards. Qt reads them on every query.
class ProxyEnvironment {
public:
    ProxyEnvironment(const QString& httpsProxy, const QString& httpProxy, const QString& noProxy) {
        Set("https_proxy", httpsProxy);
        Set("http_proxy", httpProxy);
        Set("no_proxy", noProxy);
        for (const char* name : {"HTTPS_PROXY", "HTTP_PROXY", "NO_PROXY", "all_proxy", "ALL_PROXY"})
            Set(name, QString());
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    void Set(const char* name, const QString& value) {
        saved_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

    QList<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

} // namespace Tarnwick::Tests
