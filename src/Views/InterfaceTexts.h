/*
 * Offers the interface texts to QML as string properties of one singleton. Nothing is stored: a
 * binding calls a getter, which asks Lang at that moment. The object also filters the events of
 * the application object, and a language change there raises languageChanged, the notify signal
 * shared by the properties, whereupon the bindings read their getters again.
 */
#pragma once

#include "Resources/Strings/Lang.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace Tarnwick::Views {

// The texts the layouts show or speak themselves (names of controls, dialog buttons), read from Lang in the
// interface language. Every property changes with the language, so the window's own texts follow a switch.
class InterfaceTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString back READ BackText NOTIFY languageChanged)
    Q_PROPERTY(QString saveCopy READ SaveCopyText NOTIFY languageChanged)
    Q_PROPERTY(QString save READ SaveText NOTIFY languageChanged)
    Q_PROPERTY(QString showInFolder READ ShowInFolderText NOTIFY languageChanged)
    Q_PROPERTY(QString close READ CloseText NOTIFY languageChanged)
    Q_PROPERTY(QString toolBar READ ToolBarText NOTIFY languageChanged)
    Q_PROPERTY(QString scrollBar READ ScrollBarText NOTIFY languageChanged)
    Q_PROPERTY(QString languagePage READ LanguagePageText NOTIFY languageChanged)
    Q_PROPERTY(QString workflowPage READ WorkflowPageText NOTIFY languageChanged)
    Q_PROPERTY(QString thermometerLogo READ ThermometerLogoText NOTIFY languageChanged)
    Q_PROPERTY(QString deviceImage READ DeviceImageText NOTIFY languageChanged)
    Q_PROPERTY(QString statusTemplate READ StatusTemplateText NOTIFY languageChanged)
    Q_PROPERTY(QString scanIndicator READ ScanIndicatorText NOTIFY languageChanged)
    Q_PROPERTY(QString probeIndicator READ ProbeIndicatorText NOTIFY languageChanged)
    Q_PROPERTY(QString connectionCheck READ ConnectionCheckText NOTIFY languageChanged)
    Q_PROPERTY(QString macAddress READ MacAddressText NOTIFY languageChanged)
    Q_PROPERTY(QString chip READ ChipText NOTIFY languageChanged)
    Q_PROPERTY(QString flashSize READ FlashSizeText NOTIFY languageChanged)
    Q_PROPERTY(QString baudRate READ BaudRateText NOTIFY languageChanged)
    Q_PROPERTY(QString backupProgress READ BackupProgressText NOTIFY languageChanged)
    Q_PROPERTY(QString writeProgress READ WriteProgressText NOTIFY languageChanged)
    Q_PROPERTY(QString progressTemplate READ ProgressTemplateText NOTIFY languageChanged)
    Q_PROPERTY(QString workIndicator READ WorkIndicatorText NOTIFY languageChanged)
    Q_PROPERTY(QString writeResult READ WriteResultText NOTIFY languageChanged)
    Q_PROPERTY(QString requestBusy READ RequestBusyText NOTIFY languageChanged)

public:
    // The application object must exist by now, because the constructor installs this object on it
    // as an event filter. Both have to live in the same thread, or Qt does not call the filter.
    // The default argument lets the QML engine construct the singleton by itself.
    explicit InterfaceTexts(QObject* parent = nullptr);

    // The getters keep no copy, since a stored text would stay in the old language after a switch.
    // A new text needs a getter here and a property above with the same notify signal; without the
    // signal its bindings would not refresh. Lang is the private alias declared at the end of the
    // class, which bodies written inside the class can already use.
    static QString BackText() { return Lang::BackButtonName(); }
    static QString SaveCopyText() { return Lang::SaveCopyButton(); }
    static QString SaveText() { return Lang::SaveButton(); }
    static QString ShowInFolderText() { return Lang::ShowInFolderButton(); }
    static QString CloseText() { return Lang::CloseButton(); }
    static QString ToolBarText() { return Lang::ToolBarName(); }
    static QString ScrollBarText() { return Lang::ScrollBarName(); }
    static QString LanguagePageText() { return Lang::LanguagePageName(); }
    static QString WorkflowPageText() { return Lang::WorkflowPageName(); }
    static QString ThermometerLogoText() { return Lang::ThermometerLogoName(); }
    static QString DeviceImageText() { return Lang::DeviceImageName(); }
    // Handed out as a template: no value is filled in here, so that is left to the user of the
    // property.
    static QString StatusTemplateText() { return Lang::StatusNameTemplate(); }
    static QString ScanIndicatorText() { return Lang::ScanIndicatorName(); }
    static QString ProbeIndicatorText() { return Lang::ProbeIndicatorName(); }
    static QString ConnectionCheckText() { return Lang::ConnectionCheckName(); }
    static QString MacAddressText() { return Lang::MacAddressName(); }
    static QString ChipText() { return Lang::ChipName(); }
    static QString FlashSizeText() { return Lang::FlashSizeName(); }
    static QString BaudRateText() { return Lang::BaudRateName(); }
    static QString BackupProgressText() { return Lang::BackupProgressName(); }
    static QString WriteProgressText() { return Lang::WriteProgressName(); }
    // Like the status template, returned without a value filled in.
    static QString ProgressTemplateText() { return Lang::ProgressNameTemplate(); }
    static QString WorkIndicatorText() { return Lang::WorkIndicatorName(); }
    static QString WriteResultText() { return Lang::WriteResultName(); }
    static QString RequestBusyText() { return Lang::RequestBusyName(); }

signals:
    // Carries no text, as a binding reads its property again when notified. Emitting it more than
    // once for one switch costs only repeated reads, because no state changes here.
    void languageChanged();

protected:
    // A filter on the application object sees the events of other objects in its thread as well,
    // and windows receive language changes of their own. The test of the watched object therefore
    // keeps one switch from raising the signal again for each window. The event is only observed:
    // the base class's result, false, lets it travel on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Lang = Resources::Strings::Lang;
};

} // namespace Tarnwick::Views
