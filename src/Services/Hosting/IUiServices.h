#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Tarnwick::Services {

// The pages in the application.
enum class PageKind { Main, Legal, Registration, Connecting };

// What the pages ask of the window around them: dialogs, the file picker, the share dialog, the clipboard,
// the UI thread, the keyboard focus, navigation and the current appearance. The application implements it
// with dialogs inside its window; page tests use a recording fake.
class IUiServices {
public:
    virtual ~IUiServices() = default;

    // An alert with one button; completes when the user has closed it.
    virtual QCoro::Task<void> ShowAlertAsync(QString title, QString message, QString button) = 0;
    // A question with an accept and a cancel button; true only when the user accepted.
    virtual QCoro::Task<bool> ShowConfirmationAsync(QString title, QString message, QString accept,
                                                    QString cancel) = 0;
    // A question whose default answer is the safe one: Enter, Escape and the safe button answer false; true
    // only when the user chose the risky button.
    virtual QCoro::Task<bool> ShowRiskyConfirmationAsync(QString title, QString message, QString risky,
                                                         QString safe) = 0;
    // A file picker showing the given name filters (for example "Firmware (*.bin)"); the picked file's full
    // path, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> PickFileAsync(QString title, QStringList fileTypes) = 0;
    // Offers one file to the user (save a copy elsewhere, show it in its folder); completes when closed.
    virtual QCoro::Task<void> ShareFileAsync(QString title, QString filePath) = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    // Runs work on the UI thread, later, in the order given.
    virtual void DispatchToUiThread(std::function<void()> work) = 0;
    // Moves the keyboard focus to a control a page handed over (a QML item).
    virtual void MoveFocus(QObject* control) = 0;
    // Pushes a new page of that kind onto the navigation stack.
    virtual void PushPage(PageKind page) = 0;
    // Whether the window shows the dark appearance now.
    virtual bool IsDarkAppearance() const = 0;
};

} // namespace Tarnwick::Services
