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

// The flashing tools that work on a port below the folder, whatever their parent.
inline int ToolsWorkingBelow(const QString& folder) {
    int working = 0;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (commandLine.open(QIODevice::ReadOnly) && status.open(QIODevice::ReadOnly) &&
            status.readAll().startsWith("Name:\tesptool\n") &&
            commandLine.readAll().contains(folder.toUtf8()))
            ++working;
    }
    return working;
}

} // namespace Tarnwick::Tests
