/*
 * Exercises a container that makes shared services on demand: a registration records how to build
 * a service, and the first GetRequiredService builds it and keeps it for later requests. IClock
 * stands alone while Alarm needs an IClock, which gives the tests a two-level chain to resolve.
 * Each test has a container of its own, so no registration or instance carries over from one to
 * the next.
 */
#include "Services/Hosting/ServiceContainer.h"
#include "Services/InvalidOperationError.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using Tarnwick::Services::InvalidOperationError;
using Tarnwick::Services::ServiceContainer;

namespace {

class IClock {
public:
    virtual ~IClock() = default;
};

class Clock final : public IClock {};

class IAlarm {
public:
    virtual ~IAlarm() = default;
    virtual std::shared_ptr<IClock> UsedClock() const = 0;
};

class Alarm final : public IAlarm {
public:
    // Keeps the very pointer it was given, so that a test can compare it with the clock the
    // container hands out.
    explicit Alarm(std::shared_ptr<IClock> clock)
        : clock_(std::move(clock)) {}
    std::shared_ptr<IClock> UsedClock() const override { return clock_; }

private:
    std::shared_ptr<IClock> clock_;
};

} // namespace

class tst_ServiceContainer : public QObject {
    Q_OBJECT

private slots:
    void createsOnFirstRequestAndKeepsTheInstance();
    void buildsImplementationsWithTheirServices();
    void concurrentFirstRequestsMakeOneInstance();
    void unregisteredServiceFails();
    void secondRegistrationFails();
    void factoryErrorReachesTheCallerAndIsRetried();
    void serviceNeedingItselfFails();
};

void tst_ServiceContainer::createsOnFirstRequestAndKeepsTheInstance() {
    ServiceContainer services;
    int made = 0;
    services.AddSingleton<IClock>([&](ServiceContainer&) {
        ++made;
        return std::make_shared<Clock>();
    });
    // Read before the first request, because afterwards a factory run at registration would look
    // the same as one run on demand.
    QCOMPARE(made, 0);
    const auto first = services.GetRequiredService<IClock>();
    const auto second = services.GetRequiredService<IClock>();
    QCOMPARE(made, 1);
    QVERIFY(first);
    // Comparing shared pointers compares addresses, so this asks for the same object and not
    // merely an equal one.
    QCOMPARE(first, second);
}

void tst_ServiceContainer::buildsImplementationsWithTheirServices() {
    ServiceContainer services;
    // The alarm is registered before the clock it needs, so its dependency has to be looked up
    // when the alarm is requested, not when it is registered.
    services.AddSingleton<IAlarm, Alarm, IClock>();
    services.AddSingleton<IClock, Clock>();
    QVERIFY(services.IsRegistered<IAlarm>());
    const auto alarm = services.GetRequiredService<IAlarm>();
    QCOMPARE(alarm->UsedClock(), services.GetRequiredService<IClock>());
    QCOMPARE(services.GetRequiredService<IAlarm>(), alarm);
}

void tst_ServiceContainer::concurrentFirstRequestsMakeOneInstance() {
    ServiceContainer services;
    // Atomic so that the count stays reliable even if the container did run the factory on several
    // threads at once.
    std::atomic<int> made = 0;
    services.AddSingleton<IClock>([&](ServiceContainer&) {
        ++made;
        // Slow enough that every thread arrives while the first one is still making it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::make_shared<Clock>();
    });
    // The threads ask for the alarm, so the slow clock factory runs nested inside the making of
    // another service.
    services.AddSingleton<IAlarm, Alarm, IClock>();
    constexpr int ThreadCount = 8;
    // Sized before the threads start: each writes its own element and nothing reallocates, so no
    // lock is needed.
    std::vector<std::shared_ptr<IAlarm>> alarms(ThreadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < ThreadCount; ++index)
        threads.emplace_back([&, index] { alarms[index] = services.GetRequiredService<IAlarm>(); });
    // Joined before the checks, since a failing QCOMPARE returns at once and destroying a joinable
    // std::thread ends the process.
    for (auto& thread : threads)
        thread.join();
    QCOMPARE(made.load(), 1);
    for (const auto& alarm : alarms)
        QCOMPARE(alarm, alarms.front());
}

void tst_ServiceContainer::unregisteredServiceFails() {
    ServiceContainer services;
    QVERIFY(!services.IsRegistered<IClock>());
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, services.GetRequiredService<IClock>());
    // A missing dependency fails the service that needs it.
    services.AddSingleton<IAlarm, Alarm, IClock>();
    // IAlarm itself is registered here, so the error comes from the nested request for IClock.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, services.GetRequiredService<IAlarm>());
}

void tst_ServiceContainer::secondRegistrationFails() {
    ServiceContainer services;
    services.AddSingleton<IClock, Clock>();
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // template arguments.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, (services.AddSingleton<IClock, Clock>()));
}

void tst_ServiceContainer::factoryErrorReachesTheCallerAndIsRetried() {
    ServiceContainer services;
    int calls = 0;
    services.AddSingleton<IClock>([&](ServiceContainer&) -> std::shared_ptr<IClock> {
        // Call 1 throws and call 2 succeeds, so the total of 2 below shows that the failure was
        // not kept and that one request makes one attempt.
        if (++calls == 1)
            throw std::runtime_error("folder missing");
        return std::make_shared<Clock>();
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, services.GetRequiredService<IClock>());
    QVERIFY(services.GetRequiredService<IClock>());
    QCOMPARE(calls, 2);
}

void tst_ServiceContainer::serviceNeedingItselfFails() {
    ServiceContainer services;
    // The factory asks for the service it is still making; the container has to report that
    // instead of recursing or waiting for itself.
    services.AddSingleton<IClock>(
        [](ServiceContainer& container) { return container.GetRequiredService<IClock>(); });
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, services.GetRequiredService<IClock>());
}

QTEST_GUILESS_MAIN(tst_ServiceContainer)
#include "tst_ServiceContainer.moc"
