#pragma once

#include <QString>
#include <QStringList>

namespace Tarnwick::Theme {

// The toolkit's type hierarchy as data: a type's chain is the type itself followed by its base types, the
// most derived first (ContentPage, TemplatedPage, Page, VisualElement, Element).
class TypeChain {
public:
    // The chain of a toolkit type; a name the toolkit does not know is a chain of its own name alone.
    static QStringList Of(const QString& typeName);
    // The chain of an application type derived from a toolkit type (AppShell from Shell).
    static QStringList Derived(const QString& typeName, const QString& baseTypeName);
};

} // namespace Tarnwick::Theme
