// A small program the runner tests start as a real child process. Its first argument picks a behaviour:
//   echo <out> <err> <code>   print <out> on stdout and <err> on stderr, exit with <code>
//   silent                    print nothing, exit 0
//   carriage                  print "a\rb\rc\r\nd" with bare carriage returns, exit 0
//   slowlines <n>             print n lines, 200 ms apart, exit 0
//   lines <n>                 print n lines "progress line <i>" at once, exit 0
//   hang <pidfile>            start a grandchild that sleeps, write both process ids to <pidfile>, then sleep
//   env <name>                print the value of environment variable <name>
//   noline <bytes> <tail>     print <bytes> times 'x' without a newline, then "\n<tail>\n", exit 0
//   orphan <pidfile>          start a grandchild that sleeps, write its process id to <pidfile>, exit 0
//   detached <pidfile> <then> start a grandchild in a session of its own (setsid) that sleeps, write its
//                             process id to <pidfile>, then exit 0 (<then> "exit") or sleep ("hang")
//   backspaces                print "1 (1 %)", "2 (50 %)", "3 (100 %)" each redrawn over with backspaces as
//                             esptool 4.x prints read progress, then a newline, exit 0
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void Print(FILE* stream, const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

int Hang(const QString& pidFile) {
    // A plain fork keeps the grandchild in the child's process group, as a tool's helper would be.
    const pid_t grandchildId = ::fork();
    if (grandchildId == 0) {
        ::sleep(600);
        ::_exit(0);
    }
    QFile file(pidFile);
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    file.write(QByteArray::number(qint64(::getpid())) + ' ' + QByteArray::number(qint64(grandchildId)));
    file.close();
    Print(stdout, "started\n");
    ::sleep(600);
    return 0;
}

// Writes in large pieces so that gigabytes pass quickly.
int PrintWithoutNewline(qint64 bytes, const QByteArray& tail) {
    const QByteArray piece(1024 * 1024, 'x');
    for (qint64 written = 0; written < bytes; written += piece.size())
        Print(stdout, piece.left(int(std::min<qint64>(piece.size(), bytes - written))));
    Print(stdout, "\n" + tail + "\n");
    return 0;
}

int Orphan(const QString& pidFile) {
    const pid_t grandchildId = ::fork();
    if (grandchildId == 0) {
        // Away from the child's output, so that nothing waits for the grandchild to close it.
        std::fclose(stdout);
        std::fclose(stderr);
        ::sleep(600);
        ::_exit(0);
    }
    QFile file(pidFile);
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    file.write(QByteArray::number(qint64(grandchildId)));
    return 0;
}

// The grandchild leaves the child's process group and session, out of reach of a kill of the group.
int Detached(const QString& pidFile, bool hang) {
    const pid_t grandchildId = ::fork();
    if (grandchildId == 0) {
        ::setsid();
        std::fclose(stdout);
        std::fclose(stderr);
        ::sleep(600);
        ::_exit(0);
    }
    QFile file(pidFile);
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    file.write(QByteArray::number(qint64(grandchildId)));
    file.close();
    if (hang) {
        Print(stdout, "started\n");
        ::sleep(600);
    }
    return 0;
}

int Backspaces() {
    for (const QByteArray message : {QByteArray("1 (1 %)"), QByteArray("2 (50 %)"), QByteArray("3 (100 %)")})
        Print(stdout, message + QByteArray(message.size(), '\b'));
    Print(stdout, "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("echo")) {
        Print(stdout, arguments.value(1).toUtf8());
        Print(stderr, arguments.value(2).toUtf8());
        return arguments.value(3).toInt();
    }
    if (mode == QLatin1String("silent"))
        return 0;
    if (mode == QLatin1String("carriage")) {
        Print(stdout, "a\rb\rc\r\nd");
        return 0;
    }
    if (mode == QLatin1String("slowlines")) {
        for (int line = 0; line < arguments.value(1).toInt(); ++line) {
            Print(stdout, "line " + QByteArray::number(line) + '\n');
            QThread::msleep(200);
        }
        return 0;
    }
    if (mode == QLatin1String("lines")) {
        for (int line = 0; line < arguments.value(1).toInt(); ++line)
            Print(stdout, "progress line " + QByteArray::number(line) + '\n');
        return 0;
    }
    if (mode == QLatin1String("hang"))
        return Hang(arguments.value(1));
    if (mode == QLatin1String("sleep")) {
        QThread::sleep(600);
        return 0;
    }
    if (mode == QLatin1String("env")) {
        Print(stdout, qgetenv(arguments.value(1).toUtf8().constData()) + '\n');
        return 0;
    }
    if (mode == QLatin1String("noline"))
        return PrintWithoutNewline(arguments.value(1).toLongLong(), arguments.value(2).toUtf8());
    if (mode == QLatin1String("orphan"))
        return Orphan(arguments.value(1));
    if (mode == QLatin1String("detached"))
        return Detached(arguments.value(1), arguments.value(2) == QLatin1String("hang"));
    if (mode == QLatin1String("backspaces"))
        return Backspaces();
    return 64;
}
