#pragma once

#include "Services/Hosting/IUiServices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace Tarnwick::Tests {

// Records what a page asks of the window and answers with queued replies: confirmations answer true
// unless a reply was queued, risky confirmations the safe answer (false) unless a reply was queued, the file
// picker answers none (a cancelled picker) unless a path was queued. Dispatched work runs at once, on the
// caller's thread.
class RecordingUiServices final : public Services::IUiServices {
public:
    struct Dialog {
        QString kind; // "alert", "confirmation", "risky", "picker" or "share"
        QString title;
        QString message; // the file types joined with ";" for a picker, the file path for a share
        QStringList buttons;
    };

    QList<Dialog> dialogs;
    QStringList clipboard;
    QList<QObject*> focused;
    QList<Services::PageKind> pushedPages;
    std::deque<bool> confirmationReplies;
    std::deque<bool> riskyReplies;
    std::deque<std::optional<QString>> pickerReplies;
    bool dark = false;

    QCoro::Task<void> ShowAlertAsync(QString title, QString message, QString button) override {
        dialogs.append({QStringLiteral("alert"), title, message, {button}});
        co_return;
    }

    QCoro::Task<bool> ShowConfirmationAsync(QString title, QString message, QString accept,
                                            QString cancel) override {
        dialogs.append({QStringLiteral("confirmation"), title, message, {accept, cancel}});
        co_return TakeFront(confirmationReplies, true);
    }

    QCoro::Task<bool> ShowRiskyConfirmationAsync(QString title, QString message, QString risky,
                                                 QString safe) override {
        dialogs.append({QStringLiteral("risky"), title, message, {risky, safe}});
        co_return TakeFront(riskyReplies, false);
    }

    QCoro::Task<std::optional<QString>> PickFileAsync(QString title, QStringList fileTypes) override {
        dialogs.append({QStringLiteral("picker"), title, fileTypes.join(QLatin1Char(';')), {}});
        co_return TakeFront(pickerReplies, std::optional<QString>{});
    }

    QCoro::Task<void> ShareFileAsync(QString title, QString filePath) override {
        dialogs.append({QStringLiteral("share"), title, filePath, {}});
        co_return;
    }

    void SetClipboardText(const QString& text) override { clipboard.append(text); }
    void DispatchToUiThread(std::function<void()> work) override { work(); }
    void MoveFocus(QObject* control) override { focused.append(control); }
    void PushPage(Services::PageKind page) override { pushedPages.append(page); }
    bool IsDarkAppearance() const override { return dark; }

    // The dialogs of one kind, in the order shown.
    QList<Dialog> DialogsOf(const QString& kind) const {
        QList<Dialog> found;
        for (const Dialog& dialog : dialogs)
            if (dialog.kind == kind)
                found.append(dialog);
        return found;
    }

private:
    template <typename T>
    static T TakeFront(std::deque<T>& replies, T otherwise) {
        if (replies.empty())
            return otherwise;
        T reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

} // namespace Tarnwick::Tests
