#pragma once

#include <QObject>
#include <QString>

namespace Tarnwick::ViewModels {

// One entry of the language list: its name in the current interface language, its language code and
// whether it is the picked one. A change of the name or of the selection raises the Qt notification of the
// property and PropertyChanged with the property's name; setting an equal value does nothing.
class LanguageItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(QString languageCode READ LanguageCode CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)

public:
    static inline const QString NameProperty = QStringLiteral("Name");
    static inline const QString IsSelectedProperty = QStringLiteral("IsSelected");

    LanguageItem(QString name, QString languageCode, QObject* parent = nullptr);

    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    const QString& LanguageCode() const { return languageCode_; }
    bool IsSelected() const { return isSelected_; }
    void SetIsSelected(bool isSelected);

signals:
    void PropertyChanged(const QString& propertyName);
    void nameChanged();
    void isSelectedChanged();

private:
    QString name_;
    QString languageCode_;
    bool isSelected_ = false;
};

} // namespace Tarnwick::ViewModels
