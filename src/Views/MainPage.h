#pragma once

#include "Services/Hosting/IUiServices.h"
#include "ViewModels/LanguagePickerViewModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

namespace Tarnwick::Views {

// The language page, first on every start: the user picks Polish, English or German, sees the page in that
// language at once, and confirms. Only the confirmation stores the language; it then opens the next page of
// the user's road: the legal page until the documents are accepted, the registration page until an e-mail
// address is stored, and the workflow page after that.
class MainPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainPageCode)
    Q_PROPERTY(Tarnwick::ViewModels::LanguagePickerViewModel* viewModel READ ViewModel CONSTANT)
    Q_PROPERTY(QString appTitle READ AppTitleText CONSTANT)
    Q_PROPERTY(QUrl logoImage READ LogoImage CONSTANT)
    Q_PROPERTY(QString titleNameText READ TitleNameText NOTIFY localizationChanged)
    Q_PROPERTY(QString selectLanguageText READ SelectLanguageText NOTIFY localizationChanged)
    Q_PROPERTY(QString confirmButtonText READ ConfirmButtonText NOTIFY localizationChanged)

public:
    static inline const QString NoApplicationMessage =
        QStringLiteral("The language page needs the running application.");

    // Switches the interface language to the stored one (English when none is stored); selects nothing.
    // Throws InvalidOperationError when no application runs.
    explicit MainPage(QObject* parent = nullptr);

    ViewModels::LanguagePickerViewModel* ViewModel() const { return viewModel_; }
    QString AppTitleText() const;
    // The logo the workflow page shows too.
    static QUrl LogoImage();
    const QString& TitleNameText() const { return titleNameText_; }
    const QString& SelectLanguageText() const { return selectLanguageText_; }
    const QString& ConfirmButtonText() const { return confirmButtonText_; }

    // Reads the page's own texts again in the interface language.
    void ApplyLocalization();

    // The tapped entry (or none): previews the page and the names in its language; stores nothing.
    Q_INVOKABLE void OnLanguageSelectionChanged(QObject* selection);
    // Starts the confirmation without waiting for it.
    Q_INVOKABLE void OnConfirmLanguageClicked();

    // The confirmation: stores the picked language, switches to it and opens the next page.
    QCoro::Task<void> ConfirmLanguageAsync();

signals:
    void localizationChanged();

private:
    void SwitchInterfaceLanguage(const QString& languageCode);
    void OpenNextPage();

    Services::IUiServices& ui_;
    ViewModels::LanguagePickerViewModel* viewModel_ = nullptr;
    QString titleNameText_;
    QString selectLanguageText_;
    QString confirmButtonText_;
};

} // namespace Tarnwick::Views
