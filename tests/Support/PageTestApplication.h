#pragma once

#include "Services/Hosting/RunningApplication.h"
#include "Services/Hosting/ServiceContainer.h"
#include "Support/RecordingUiServices.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace Tarnwick::Tests {

// What a page test runs its pages in: a running application made of a service container and the recording
// UI fake. IsolatePreferences keeps the preferences of the whole test process in a temporary folder.
class PageTestApplication {
public:
    PageTestApplication() { running.emplace(services, ui); }

    // Call once, before anything opens the preferences.
    static void IsolatePreferences(const QTemporaryDir& configHome, const QString& applicationName) {
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
        QCoreApplication::setApplicationName(applicationName);
    }

    static void ClearPreferences() {
        QSettings settings;
        settings.clear();
        settings.sync();
    }

    Services::ServiceContainer services;
    RecordingUiServices ui;
    std::optional<Services::RunningApplication> running;
};

} // namespace Tarnwick::Tests
