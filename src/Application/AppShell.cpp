#include "Application/AppShell.h"

#include "Resources/Strings/Lang.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Diagnostics.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Views/SystemAppearance.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSaveFile>

namespace Tarnwick {

using Resources::Strings::Lang;

AppShell::AppShell(Views::SystemAppearance& appearance, QObject* parent)
    : QObject(parent)
    , appearance_(appearance) {
    connect(&appearance_, &Views::SystemAppearance::DarkChanged, this, &AppShell::darkAppearanceChanged);
}

QString AppShell::Title() const {
    return Services::ApplicationIdentity::Title;
}

QString AppShell::PageName(Services::PageKind page) {
    switch (page) {
    case Services::PageKind::Main:
        return QStringLiteral("MainPage");
    case Services::PageKind::Legal:
        return QStringLiteral("LegalPage");
    case Services::PageKind::Registration:
        return QStringLiteral("RegistrationPage");
    case Services::PageKind::Connecting:
        return QStringLiteral("ConnectingPage");
    }
    return QString();
}

QUrl AppShell::PageUrl(Services::PageKind page) {
    return QUrl(PagesUrl + PageName(page) + QStringLiteral(".qml"));
}

QUrl AppShell::firstPageUrl() const {
    return PageUrl(Services::PageKind::Main);
}

void AppShell::PushPage(Services::PageKind page) {
    emit pageRequested(PageUrl(page));
}

QCoro::Task<void> AppShell::ShowAlertAsync(QString title, QString message, QString button) {
    const int request = nextRequest_++;
    emit alertRequested(request, title, message, button);
    co_await ReplyTo(request);
}

QCoro::Task<bool> AppShell::ShowConfirmationAsync(QString title, QString message, QString accept,
                                                  QString cancel) {
    const int request = nextRequest_++;
    emit confirmationRequested(request, title, message, accept, cancel);
    const QVariant answer = co_await ReplyTo(request);
    co_return answer.toBool();
}

QCoro::Task<bool> AppShell::ShowRiskyConfirmationAsync(QString title, QString message, QString risky,
                                                       QString safe) {
    const int request = nextRequest_++;
    emit riskyConfirmationRequested(request, title, message, safe, risky);
    const QVariant safeAnswer = co_await ReplyTo(request);
    co_return !safeAnswer.toBool();
}

QCoro::Task<std::optional<QString>> AppShell::PickFileAsync(QString title, QStringList fileTypes) {
    const int request = nextRequest_++;
    emit filePickRequested(request, title, fileTypes);
    const QString path = (co_await ReplyTo(request)).toString();
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QCoro::Task<void> AppShell::ShareFileAsync(QString title, QString filePath) {
    const int request = nextRequest_++;
    emit shareRequested(request, title, filePath, QFileInfo(filePath).fileName());
    co_await ReplyTo(request);
}

QCoro::Task<QVariant> AppShell::ReplyTo(int request) {
    for (;;) {
        const auto [answered, answer] = co_await qCoro(this, &AppShell::replied);
        if (answered == request)
            co_return answer;
    }
}

void AppShell::Reply(int request, const QVariant& answer) {
    // Queued, so a window that answers inside the request's signal still finds the request waiting.
    QMetaObject::invokeMethod(
        this, [this, request, answer] { emit replied(request, answer); }, Qt::QueuedConnection);
}

void AppShell::finishDialog(int request, bool accepted) {
    Reply(request, accepted);
}

void AppShell::finishFilePick(int request, const QUrl& file) {
    Reply(request, LocalPath(file));
}

// Qt 6.4's own file dialog answers a typed name as a bare absolute path, without the file scheme.
QString AppShell::LocalPath(const QUrl& file) {
    if (file.isLocalFile())
        return file.toLocalFile();
    if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path()))
        return file.path();
    return QString();
}

bool AppShell::saveCopy(const QString& filePath, const QUrl& target) {
    const QString targetPath = LocalPath(target);
    if (targetPath.isEmpty() || QFileInfo(targetPath) == QFileInfo(filePath))
        return false;
    if (CopyCompletely(filePath, targetPath))
        return true;
    Services::DetachedTask::Start(
        ShowAlertAsync(Lang::Error(), Lang::SaveCopyFailed(), Lang::OK()), [](const QString& message) {
            qCWarning(lcPages, "The alert of a failed copy failed: %s", qPrintable(message));
        });
    return false;
}

// The copy goes into a temporary file beside the target, which replaces the target only once it is complete:
// a copy that fails leaves a file of the same name as it was.
bool AppShell::CopyCompletely(const QString& source, const QString& target) {
    QFile input(source);
    QSaveFile output(target);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return false;
    for (;;) {
        const QByteArray chunk = input.read(CopyChunkSize);
        if (chunk.isEmpty())
            break;
        if (output.write(chunk) != chunk.size())
            break;
    }
    if (input.error() != QFileDevice::NoError || !input.atEnd()) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}

void AppShell::showInFolder(const QString& filePath) {
    // The file manager's own call selects the file; without one, the folder opens.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // Asked without waiting: a file manager that is slow to start must not stall the window.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [folder](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError())
            QDesktopServices::openUrl(folder);
    });
}

void AppShell::SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void AppShell::DispatchToUiThread(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void AppShell::MoveFocus(QObject* control) {
    if (auto* item = qobject_cast<QQuickItem*>(control))
        item->forceActiveFocus(Qt::OtherFocusReason);
}

bool AppShell::IsDarkAppearance() const {
    return appearance_.IsDark();
}

} // namespace Tarnwick
