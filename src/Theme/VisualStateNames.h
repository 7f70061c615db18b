#pragma once

#include <QString>

namespace Tarnwick::Theme::VisualStateNames {

// The names under which the theme's controls request their states; a group's states must carry exactly these.
inline const QString CommonStateGroup = QStringLiteral("CommonStateGroup");
inline const QString BaseState = QStringLiteral("BaseState");
inline const QString DisabledState = QStringLiteral("DisabledState");
inline const QString HoverState = QStringLiteral("HoverState");
inline const QString PressedState = QStringLiteral("PressedState");
inline const QString SelectedState = QStringLiteral("SelectedState");
inline const QString OnState = QStringLiteral("OnState");
inline const QString OffState = QStringLiteral("OffState");

// The attached property whose value is a style's state groups.
inline const QString VisualStateGroupsProperty = QStringLiteral("VisualStateManager.VisualStateGroups");

} // namespace Tarnwick::Theme::VisualStateNames
