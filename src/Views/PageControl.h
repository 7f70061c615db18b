#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

namespace Tarnwick::Views {

// What a page's code decides about one named control of its layout: its text, whether it is enabled,
// shown and running, its progress, and a picker's items and selection. The QML layout binds the control's
// properties to these; each property notifies only when its value changes, but for the index after new items.
class PageControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's code makes its controls.")
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ Placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString title READ Title NOTIFY titleChanged)
    Q_PROPERTY(bool enabled READ Enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool visible READ Visible NOTIFY visibleChanged)
    Q_PROPERTY(bool running READ Running NOTIFY runningChanged)
    Q_PROPERTY(double value READ Value NOTIFY valueChanged)
    Q_PROPERTY(QStringList items READ Items NOTIFY itemsChanged)
    Q_PROPERTY(int currentIndex READ CurrentIndex NOTIFY currentIndexChanged)

public:
    explicit PageControl(QString name, QObject* parent = nullptr);

    const QString& Name() const { return name_; }
    const QString& Text() const { return text_; }
    const QString& Placeholder() const { return placeholder_; }
    const QString& Title() const { return title_; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }
    bool Running() const { return running_; }
    double Value() const { return value_; }
    const QStringList& Items() const { return items_; }
    int CurrentIndex() const { return currentIndex_; }

    void SetText(const QString& text);
    void SetPlaceholder(const QString& placeholder);
    void SetTitle(const QString& title);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetRunning(bool running);
    void SetValue(double value);
    // New items leave no item selected; the index is signalled even when it was -1 already.
    void SetItems(const QStringList& items);
    void SetCurrentIndex(int index);

signals:
    void textChanged();
    void placeholderChanged();
    void titleChanged();
    void enabledChanged();
    void visibleChanged();
    void runningChanged();
    void valueChanged();
    void itemsChanged();
    void currentIndexChanged();

private:
    template <typename T>
    void Assign(T& field, const T& value, void (PageControl::*notify)());

    QString name_;
    QString text_;
    QString placeholder_;
    QString title_;
    bool enabled_ = true;
    bool visible_ = true;
    bool running_ = false;
    double value_ = 0.0;
    QStringList items_;
    int currentIndex_ = -1;
};

} // namespace Tarnwick::Views
