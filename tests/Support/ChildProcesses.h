#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace Tarnwick::Tests {

// Programs of a given name that this test process started and has not reaped yet, read from /proc.
inline int UnreapedChildren(const QString& name) {
    const QString parent = QString::number(QCoreApplication::applicationPid());
    int unreaped = 0;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        if (text.startsWith(QStringLiteral("Name:\t%1\n").arg(name)) &&
            text.contains(QStringLiteral("\nPPid:\t%1\n").arg(parent)))
            ++unreaped;
    }
    return unreaped;
}

} // namespace Tarnwick::Tests
