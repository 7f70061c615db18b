/*
 * Turns calls from C++ pages into signals for the QML window and turns the window's answers back
 * into coroutine results. A dialog call takes the next request number, emits its signal with that
 * number and suspends in ReplyTo; finishDialog or finishFilePick later posts the answer under the
 * same number, and the matching coroutine resumes. Saving a copy runs beside this path: the work
 * leaves the window's thread, and a failure comes back through ShowAlertAsync as a request of its
 * own. The shared state is the request counter and the folder of the last saved copy.
 */
#include "Application/AppShell.h"

#include "Resources/Strings/Lang.h"
#include "Services/Async/BackgroundWork.h"
#include "Services/Async/DetachedTask.h"
#include "Services/Diagnostics.h"
#include "Services/Files/RegularFileCopy.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Views/SystemAppearance.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QStandardPaths>

namespace Tarnwick {

using Resources::Strings::Lang;

namespace {

// The alert's text for a copy that was not saved; empty when there is nothing to tell.
QString FailureText(Services::RegularFileCopy::SaveOutcome outcome) {
    using Outcome = Services::RegularFileCopy::SaveOutcome;
    switch (outcome) {
    case Outcome::SourceRefused:
        return Lang::SaveCopySourceRefused();
    case Outcome::SourceChanged:
        return Lang::SaveCopySourceChanged();
    case Outcome::TargetKept:
        return Lang::SaveCopyFailed();
    case Outcome::NothingSaved:
        return Lang::SaveCopyNotSaved();
    // Neither outcome has a text, so SaveCopyAsync shows no alert for them, although SameFile
    // still counts as not saved in its result.
    case Outcome::Saved:
    case Outcome::SameFile:
        break;
    }
    return QString();
}

} // namespace

// Holds the appearance by reference, so that object must outlive the shell. Its change signal is
// passed on as the notifier of darkAppearance, which makes QML bindings read IsDarkAppearance
// again.
AppShell::AppShell(Views::SystemAppearance& appearance, QObject* parent)
    : QObject(parent)
    , appearance_(appearance) {
    connect(&appearance_, &Views::SystemAppearance::DarkChanged, this, &AppShell::darkAppearanceChanged);
}

QString AppShell::Title() const {
    return Services::ApplicationIdentity::Title;
}

// The names are also the base names of the QML files, since PageUrl builds the address from them:
// Legal gives "LegalPage" and so "qrc:/qt/qml/Tarnwick/LegalPage.qml". Renaming a layout means
// changing its name here too.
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
    // The number is taken before the signal goes out, so a request made while the window handles
    // this one gets a different number.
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

// The window's accept button carries the safe answer here, so the signal takes safe before risky
// and the result is turned round. Enter gives accepted = true and the caller gets false; true
// means that the user chose the risky action.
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
    // A cancelled pick and an address that is no local file both arrive as an empty path, and both
    // become nullopt.
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QCoro::Task<void> AppShell::ShareFileAsync(QString title, QString filePath) {
    const int request = nextRequest_++;
    emit shareRequested(request, title, filePath, QFileInfo(filePath).fileName());
    co_await ReplyTo(request);
}

// Every open request hears every replied signal, so each waits again until its own number comes.
// With requests 3 and 4 open, an answer to 4 resumes both loops, but 3 finds 4 != 3 and goes on
// waiting. An answer whose number nobody waits for has no effect.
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

// Qt 6.4's own file dialog answers a typed name as a bare path, without the file scheme: the folder, a slash
// and the name as typed. A name typed as a full path thus follows a doubled slash and stands for itself.
QString AppShell::LocalPath(const QUrl& file) {
    if (file.isLocalFile())
        return file.toLocalFile();
    const QString path = file.path();
    // An address with another scheme, a relative path and an empty address all give an empty
    // result, which the callers take as no file.
    if (!file.scheme().isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    // In "/home/u//tmp/x.bin" the doubled slash is at index 7, so the path from index 8 on,
    // "/tmp/x.bin", is used. "/home/u/x.bin" has none and is kept whole.
    const qsizetype typedPath = path.indexOf(QLatin1String("//"));
    return QDir::cleanPath(typedPath < 0 ? path : path.mid(typedPath + 1));
}

// Each folder is tested again at every call, because one that existed at the last copy may have
// been removed or unmounted since.
QUrl AppShell::copyTarget(const QString& fileName) const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder = QDir::homePath();
    if (!copyFolder_.isEmpty() && QFileInfo(copyFolder_).isDir())
        folder = copyFolder_;
    else if (!documents.isEmpty() && QFileInfo(documents).isDir())
        folder = documents;
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

void AppShell::saveCopy(const QString& filePath, const QUrl& target) {
    // The user hears of a failed copy in an alert; the outcome itself is for the callers that await it.
    auto copy = [](QCoro::Task<bool> copying) -> QCoro::Task<void> {
        // The task comes in as a parameter, not a capture: parameters live in the coroutine's
        // frame, while the lambda object ends with saveCopy, possibly before the copy does.
        co_await std::move(copying);
    };
    Services::DetachedTask::Start(copy(SaveCopyAsync(filePath, target)), [](const QString& message) {
        qCWarning(lcPages, "Saving a copy failed: %s", qPrintable(message));
    });
}

QCoro::Task<bool> AppShell::SaveCopyAsync(QString filePath, QUrl target) {
    using Outcome = Services::RegularFileCopy::SaveOutcome;
    const QString targetPath = LocalPath(target);
    // An unusable target ends the call without an alert; nothing has been started yet.
    if (targetPath.isEmpty())
        co_return false;
    // The shell may be destroyed while the copy runs. After the wait, no member may be touched
    // before this pointer has been checked.
    const QPointer<AppShell> alive(this);
    // Captures the two paths by value and not the shell, so the work on the other thread shares no
    // state with it.
    auto copy = [filePath, targetPath] {
        return Services::RegularFileCopy::SaveCopy(filePath, targetPath);
    };
    const Outcome outcome = co_await Services::BackgroundWork::RunAsync(std::move(copy));
    if (!alive)
        co_return outcome == Outcome::Saved;
    if (outcome == Outcome::Saved)
        copyFolder_ = QFileInfo(targetPath).absolutePath();
    const QString failure = FailureText(outcome);
    // Started detached, so the caller gets its result at once and does not wait for the user to
    // close the alert.
    if (!failure.isEmpty())
        Services::DetachedTask::Start(
            ShowAlertAsync(Lang::Error(), failure, Lang::OK()), [](const QString& message) {
                qCWarning(lcPages, "The alert of a failed copy failed: %s", qPrintable(message));
            });
    co_return outcome == Outcome::Saved;
}

void AppShell::showInFolder(const QString& filePath) {
    // The file manager's own call selects the file; without one, the folder opens.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // Asked without waiting: a file manager that is slow to start must not stall the window.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [folder](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // An error is a missing service as well as no answer within the 2000 ms of the call; both
        // open the containing folder instead.
        if (finished->isError())
            QDesktopServices::openUrl(folder);
    });
}

void AppShell::SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// Callable from other threads: the work runs later in the event loop of the shell's thread, even
// when the caller is already on it. Work still queued when the shell is destroyed is dropped.
void AppShell::DispatchToUiThread(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void AppShell::MoveFocus(QObject* control) {
    // The cast gives null for a null control and for an object that is no visual item, so both are
    // ignored.
    if (auto* item = qobject_cast<QQuickItem*>(control))
        item->forceActiveFocus(Qt::OtherFocusReason);
}

bool AppShell::IsDarkAppearance() const {
    return appearance_.IsDark();
}

} // namespace Tarnwick
