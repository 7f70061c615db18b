#pragma once

#include "EnterKeyPress.h"
#include "LookProperty.h"
#include "ResolvedLook.h"

#include "Theme/ThemedElement.h"

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace Tarnwick::Theme {

// What `Theme.` means on a QML object. A page names a keyed style on a control (Theme.style) and reads
// palette colours and light/dark pairs (Theme.color, Theme.pair, Theme.dark) in any binding. A control of the
// style says which element type it stands for (Theme.element) and its condition (hovered, pressed, selected,
// toggledOn; enabled is followed by itself), and draws the resolved look: its visual state and the effective
// value of every style property, for the current appearance, re-resolved when the condition, the style or
// the appearance changes. Elements of one kind share one resolved look.
class ThemeAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QString element READ element WRITE setElement NOTIFY elementChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY conditionChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY conditionChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY conditionChanged)
    Q_PROPERTY(QVariant toggledOn READ toggledOn WRITE setToggledOn NOTIFY conditionChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QJSValue pair READ pair NOTIFY darkChanged)
    Q_PROPERTY(QJSValue value READ value NOTIFY darkChanged)
    // A button of the style sets pressesOnEnter; heldByKey tells while Enter or Return holds it down.
    Q_PROPERTY(bool pressesOnEnter READ pressesOnEnter WRITE setPressesOnEnter)
    Q_PROPERTY(bool heldByKey READ heldByKey NOTIFY heldByKeyChanged)

    // The attached object itself: a control that reads many of its values keeps it in a property of its own
    // and reads them there, without a look-up of the attached type for every binding.
    Q_PROPERTY(Tarnwick::Theme::ThemeAttached* look READ look CONSTANT)
    Q_PROPERTY(QString visualState READ visualState NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY lookChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY lookChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor NOTIFY lookChanged)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor NOTIFY lookChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY lookChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor NOTIFY lookChanged)
    Q_PROPERTY(qreal strokeCornerRadius READ strokeCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal strokeThickness READ strokeThickness NOTIFY lookChanged)
    Q_PROPERTY(QColor indicatorColor READ indicatorColor NOTIFY lookChanged)
    Q_PROPERTY(QColor selectedIndicatorColor READ selectedIndicatorColor NOTIFY lookChanged)
    Q_PROPERTY(QColor separatorColor READ separatorColor NOTIFY lookChanged)
    Q_PROPERTY(QColor progressColor READ progressColor NOTIFY lookChanged)
    Q_PROPERTY(QColor minimumTrackColor READ minimumTrackColor NOTIFY lookChanged)
    Q_PROPERTY(QColor maximumTrackColor READ maximumTrackColor NOTIFY lookChanged)
    Q_PROPERTY(QColor thumbColor READ thumbColor NOTIFY lookChanged)
    Q_PROPERTY(QColor onColor READ onColor NOTIFY lookChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY lookChanged)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY lookChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY lookChanged)
    // fontFamily, fontSize and bold in one font, set on a control with one binding rather than three.
    Q_PROPERTY(QFont font READ font NOTIFY lookChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding NOTIFY lookChanged)
    Q_PROPERTY(qreal topPadding READ topPadding NOTIFY lookChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding NOTIFY lookChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding NOTIFY lookChanged)
    Q_PROPERTY(qreal leftMargin READ leftMargin NOTIFY lookChanged)
    Q_PROPERTY(qreal topMargin READ topMargin NOTIFY lookChanged)
    Q_PROPERTY(qreal rightMargin READ rightMargin NOTIFY lookChanged)
    Q_PROPERTY(qreal bottomMargin READ bottomMargin NOTIFY lookChanged)
    Q_PROPERTY(qreal minimumHeight READ minimumHeight NOTIFY lookChanged)
    Q_PROPERTY(qreal minimumWidth READ minimumWidth NOTIFY lookChanged)
    Q_PROPERTY(qreal heightRequest READ heightRequest NOTIFY lookChanged)
    Q_PROPERTY(QString horizontalOptions READ horizontalOptions NOTIFY lookChanged)
    Q_PROPERTY(QString verticalOptions READ verticalOptions NOTIFY lookChanged)
    Q_PROPERTY(int layoutAlignment READ layoutAlignment NOTIFY lookChanged)
    Q_PROPERTY(int horizontalTextAlignment READ horizontalTextAlignment NOTIFY lookChanged)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY lookChanged)
    Q_PROPERTY(QColor shellBackgroundColor READ shellBackgroundColor NOTIFY lookChanged)
    Q_PROPERTY(QColor shellForegroundColor READ shellForegroundColor NOTIFY lookChanged)
    Q_PROPERTY(QColor shellTitleColor READ shellTitleColor NOTIFY lookChanged)
    Q_PROPERTY(QColor shellDisabledColor READ shellDisabledColor NOTIFY lookChanged)
    Q_PROPERTY(QColor shellUnselectedColor READ shellUnselectedColor NOTIFY lookChanged)

public:
    explicit ThemeAttached(QObject* attachee);

    QString style() const { return style_; }
    void setStyle(const QString& style);
    QString element() const { return element_; }
    void setElement(const QString& element);
    bool hovered() const { return condition_.hovered; }
    void setHovered(bool hovered);
    bool pressed() const { return condition_.pressed; }
    void setPressed(bool pressed);
    bool selected() const { return condition_.selected; }
    void setSelected(bool selected);
    QVariant toggledOn() const;
    void setToggledOn(const QVariant& toggledOn);
    bool dark() const;
    void setDark(bool dark);
    QJSValue pair() const;
    QJSValue value() const;
    bool pressesOnEnter() const { return enterKeyPress_ != nullptr; }
    void setPressesOnEnter(bool pressesOnEnter);
    bool heldByKey() const;

    ThemeAttached* look() { return this; }

    // A palette colour, or a page colour (PageColors) by what it colours.
    Q_INVOKABLE QColor color(const QString& name) const;

    QString visualState() const;
    QColor textColor() const { return ColorOf(LookProperty::TextColor, Qt::black); }
    QColor backgroundColor() const { return ColorOf(LookProperty::BackgroundColor, Qt::transparent); }
    QColor foregroundColor() const { return ColorOf(LookProperty::Color, Qt::black); }
    QColor placeholderColor() const { return ColorOf(LookProperty::PlaceholderColor, Qt::gray); }
    QColor titleColor() const { return ColorOf(LookProperty::TitleColor, Qt::gray); }
    QColor borderColor() const { return ColorOf(LookProperty::BorderColor, Qt::transparent); }
    QColor strokeColor() const { return ColorOf(LookProperty::Stroke, Qt::transparent); }
    qreal strokeCornerRadius() const;
    qreal strokeThickness() const { return NumberOf(LookProperty::StrokeThickness, 0.0); }
    QColor indicatorColor() const { return ColorOf(LookProperty::IndicatorColor, Qt::gray); }
    QColor selectedIndicatorColor() const { return ColorOf(LookProperty::SelectedIndicatorColor, Qt::black); }
    QColor separatorColor() const { return ColorOf(LookProperty::SeparatorColor, Qt::gray); }
    QColor progressColor() const { return ColorOf(LookProperty::ProgressColor, Qt::black); }
    QColor minimumTrackColor() const { return ColorOf(LookProperty::MinimumTrackColor, Qt::black); }
    QColor maximumTrackColor() const { return ColorOf(LookProperty::MaximumTrackColor, Qt::gray); }
    QColor thumbColor() const { return ColorOf(LookProperty::ThumbColor, Qt::black); }
    QColor onColor() const { return ColorOf(LookProperty::OnColor, Qt::black); }
    QString fontFamily() const;
    qreal fontSize() const { return NumberOf(LookProperty::FontSize, 14.0); }
    bool bold() const;
    QFont font() const;
    qreal cornerRadius() const { return NumberOf(LookProperty::CornerRadius, 0.0); }
    qreal leftPadding() const { return ThicknessOf(LookProperty::Padding).Left(); }
    qreal topPadding() const { return ThicknessOf(LookProperty::Padding).Top(); }
    qreal rightPadding() const { return ThicknessOf(LookProperty::Padding).Right(); }
    qreal bottomPadding() const { return ThicknessOf(LookProperty::Padding).Bottom(); }
    qreal leftMargin() const { return ThicknessOf(LookProperty::Margin).Left(); }
    qreal topMargin() const { return ThicknessOf(LookProperty::Margin).Top(); }
    qreal rightMargin() const { return ThicknessOf(LookProperty::Margin).Right(); }
    qreal bottomMargin() const { return ThicknessOf(LookProperty::Margin).Bottom(); }
    qreal minimumHeight() const { return NumberOf(LookProperty::MinimumHeightRequest, 0.0); }
    qreal minimumWidth() const { return NumberOf(LookProperty::MinimumWidthRequest, 0.0); }
    qreal heightRequest() const { return NumberOf(LookProperty::HeightRequest, -1.0); }
    QString horizontalOptions() const { return OptionsOf(LookProperty::HorizontalOptions); }
    QString verticalOptions() const { return OptionsOf(LookProperty::VerticalOptions); }
    int layoutAlignment() const;
    int horizontalTextAlignment() const;
    qreal opacity() const { return NumberOf(LookProperty::Opacity, 1.0); }
    QColor shellBackgroundColor() const { return ColorOf(LookProperty::ShellBackgroundColor, Qt::white); }
    QColor shellForegroundColor() const { return ColorOf(LookProperty::ShellForegroundColor, Qt::black); }
    QColor shellTitleColor() const { return ColorOf(LookProperty::ShellTitleColor, Qt::black); }
    QColor shellDisabledColor() const { return ColorOf(LookProperty::ShellDisabledColor, Qt::gray); }
    QColor shellUnselectedColor() const { return ColorOf(LookProperty::ShellUnselectedColor, Qt::gray); }

signals:
    void styleChanged();
    void elementChanged();
    void conditionChanged();
    void darkChanged();
    void lookChanged();
    void heldByKeyChanged();

private:
    const ResolvedLook& Look() const;
    void Resolve() const;
    void Invalidate();
    ThemedElement Element() const;

    QColor ColorOf(LookProperty property, QColor fallback) const;
    qreal NumberOf(LookProperty property, qreal fallback) const;
    Thickness ThicknessOf(LookProperty property) const;
    QString OptionsOf(LookProperty property) const;

    QString style_;
    QString element_;
    ElementCondition condition_;
    // Resolved on first read and after every change once read; the state carries over between changes,
    // as a request for a state the element's group lacks leaves it where it is.
    mutable bool styleKeyValid_ = true;
    mutable QString state_;
    mutable std::shared_ptr<const ResolvedLook> look_;
    mutable bool stale_ = true;
    EnterKeyPress* enterKeyPress_ = nullptr;
};

} // namespace Tarnwick::Theme
