/*
 * Checks the lifetime of the one running application of a process: constructing it makes it
 * current, and its end clears that again. Pages reach services through static calls on this shared
 * pointer, with their own message for the case that nothing is running. Since the pointer outlives
 * a single test, each test keeps its application in a local scope.
 */
#include "Services/Hosting/RunningApplication.h"
#include "Services/Hosting/ServiceContainer.h"
#include "Services/InvalidOperationError.h"
#include "Support/RecordingUiServices.h"

#include <QTest>

using Tarnwick::Services::InvalidOperationError;
using Tarnwick::Services::RunningApplication;
using Tarnwick::Services::ServiceContainer;
using Tarnwick::Tests::RecordingUiServices;

namespace {

struct Greeting {
    QString text = QStringLiteral("hello");
};

// Passed in by the caller, so that the error names what the page needs.
const QString PageFailure = QStringLiteral("The page needs a running application.");

} // namespace

class tst_RunningApplication : public QObject {
    Q_OBJECT

private slots:
    void serviceAccessWithoutARunningApplicationFailsWithThePagesMessage();
    void serviceAccessReachesTheRunningApplicationsContainer();
    void aSecondRunningApplicationIsRefused();
    void accessFailsAgainOnceTheApplicationHasEnded();
};

void tst_RunningApplication::serviceAccessWithoutARunningApplicationFailsWithThePagesMessage() {
    // Guards the precondition: an application left current by another test would make the access
    // below succeed.
    QCOMPARE(RunningApplication::Current(), nullptr);
    // Caught by hand because the message is compared as well as the exception type.
    try {
        RunningApplication::RequireService<Greeting>(PageFailure);
        QFAIL("service access without a running application succeeded");
    } catch (const InvalidOperationError& error) {
        QCOMPARE(QString::fromStdString(error.what()), PageFailure);
    }
}

void tst_RunningApplication::serviceAccessReachesTheRunningApplicationsContainer() {
    ServiceContainer services;
    services.AddSingleton<Greeting>([](ServiceContainer&) { return std::make_shared<Greeting>(); });
    RecordingUiServices ui;
    // Declared last and therefore destroyed first, while the container and the UI services it was
    // given still exist.
    RunningApplication running(services, ui);

    QCOMPARE(RunningApplication::Current(), &running);
    const auto greeting = RunningApplication::RequireService<Greeting>(PageFailure);
    // Both ways must return the same shared instance, not two equal greetings.
    QCOMPARE(greeting, services.GetRequiredService<Greeting>());
    QCOMPARE(&RunningApplication::Require(PageFailure).Ui(), &ui);
}

void tst_RunningApplication::aSecondRunningApplicationIsRefused() {
    ServiceContainer services;
    RecordingUiServices ui;
    RunningApplication running(services, ui);
    // The refused construction throws, so no destructor runs for that object and the first
    // application stays current.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, RunningApplication(services, ui));
    QCOMPARE(RunningApplication::Current(), &running);
}

void tst_RunningApplication::accessFailsAgainOnceTheApplicationHasEnded() {
    {
        // The inner block ends the application before the checks that follow it.
        ServiceContainer services;
        RecordingUiServices ui;
        RunningApplication running(services, ui);
    }
    QCOMPARE(RunningApplication::Current(), nullptr);
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, RunningApplication::Require(PageFailure));
}

QTEST_GUILESS_MAIN(tst_RunningApplication)
#include "tst_RunningApplication.moc"
