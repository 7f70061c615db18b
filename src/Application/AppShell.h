#pragma once

#include "Services/Hosting/IUiServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Tarnwick {

namespace Views {
class SystemAppearance;
}

// The C++ half of the window (AppShell.qml): the UI services the pages use. It asks the window for pages and
// dialogs through its signals; the window answers through the finish calls, and the waiting page resumes.
class AppShell : public QObject, public Services::IUiServices {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppShellCode)
    QML_UNCREATABLE("The application makes its shell.")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(bool darkAppearance READ IsDarkAppearance NOTIFY darkAppearanceChanged)
public:
    static inline const QString PagesUrl = QStringLiteral("qrc:/qt/qml/Tarnwick/");

    explicit AppShell(Views::SystemAppearance& appearance, QObject* parent = nullptr);

    QString Title() const;

    // The layout of a page (src/Views/<Name>.qml); a placeholder naming the page while that layout is
    // missing.
    static QUrl PageUrl(Services::PageKind page);
    static QString PageName(Services::PageKind page);

    // The first page of every start, with the properties to create it with.
    Q_INVOKABLE QUrl firstPageUrl() const;

    QCoro::Task<void> ShowAlertAsync(QString title, QString message, QString button) override;
    QCoro::Task<bool> ShowConfirmationAsync(QString title, QString message, QString accept,
                                            QString cancel) override;
    QCoro::Task<bool> ShowRiskyConfirmationAsync(QString title, QString message, QString risky,
                                                 QString safe) override;
    QCoro::Task<std::optional<QString>> PickFileAsync(QString title, QStringList fileTypes) override;
    QCoro::Task<void> ShareFileAsync(QString title, QString filePath) override;
    void SetClipboardText(const QString& text) override;
    void DispatchToUiThread(std::function<void()> work) override;
    void MoveFocus(QObject* control) override;
    void PushPage(Services::PageKind page) override;
    bool IsDarkAppearance() const override;
    // The copy of saveCopy, run on the thread pool: only a regular file, never reached through a link. False
    // when nothing was copied.
    QCoro::Task<bool> SaveCopyAsync(QString filePath, QUrl target);

    // The window's answers to a request.
    Q_INVOKABLE void finishDialog(int request, bool accepted);
    Q_INVOKABLE void finishFilePick(int request, const QUrl& file);

    // The share dialog's two actions. A complete copy replaces a file of the same name at the target; a copy
    // that fails leaves that file as it was and is reported in an alert.
    Q_INVOKABLE void saveCopy(const QString& filePath, const QUrl& target);
    // Where the save dialog proposes to put a copy of that name: in the folder the last copy went to, else in
    // the user's documents folder, else at home.
    Q_INVOKABLE QUrl copyTarget(const QString& fileName) const;
    Q_INVOKABLE void showInFolder(const QString& filePath);

signals:
    void pageRequested(const QUrl& page);
    void alertRequested(int request, const QString& title, const QString& message, const QString& button);
    void confirmationRequested(int request, const QString& title, const QString& message,
                               const QString& accept, const QString& cancel);
    // A question whose accept button is the safe answer, the one Enter and Escape give too.
    void riskyConfirmationRequested(int request, const QString& title, const QString& message,
                                    const QString& safe, const QString& risky);
    void filePickRequested(int request, const QString& title, const QStringList& nameFilters);
    void shareRequested(int request, const QString& title, const QString& filePath, const QString& fileName);
    void darkAppearanceChanged();
    // Private to the shell: the answer to one request, always delivered after the request was made.
    void replied(int request, const QVariant& answer);

private:
    static QString LocalPath(const QUrl& file);
    QCoro::Task<QVariant> ReplyTo(int request);
    void Reply(int request, const QVariant& answer);

    Views::SystemAppearance& appearance_;
    int nextRequest_ = 1;
    // The folder of the last saved copy; empty before the first.
    QString copyFolder_;
};

} // namespace Tarnwick
