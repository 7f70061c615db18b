/*
 * Makes each service at its first request and hands the same instance to later callers. Register
 * stores a factory under its type; Resolve finds that entry, runs the factory under the entry's
 * own lock and keeps the result. The factory receives the container, so requests can nest on one
 * thread.
 */
#include "Services/Hosting/ServiceContainer.h"

#include "Services/InvalidOperationError.h"

#include <set>

namespace Tarnwick::Services {
namespace {

// The services this thread is making right now, to tell a service that needs itself from a slow factory.
thread_local std::set<std::type_index> servicesInCreation;

// Ties the mark to a scope, so that it is also removed when the factory throws; otherwise this
// thread's next request would be refused as a self-dependency.
class CreationMark {
public:
    explicit CreationMark(const std::type_index& type)
        : type_(type) {
        servicesInCreation.insert(type_);
    }
    ~CreationMark() { servicesInCreation.erase(type_); }
    CreationMark(const CreationMark&) = delete;
    CreationMark& operator=(const CreationMark&) = delete;

private:
    std::type_index type_;
};

} // namespace

void ServiceContainer::Register(const std::type_index& type, ErasedFactory factory) {
    std::lock_guard lock(registrations_);
    auto registration = std::make_unique<Registration>();
    registration->factory = std::move(factory);
    if (!services_.emplace(type, std::move(registration)).second)
        throw Services::InvalidOperationError(
            QStringLiteral("The service %1 is registered already.").arg(TypeName(type)));
}

bool ServiceContainer::IsRegistered(const std::type_index& type) const {
    std::lock_guard lock(registrations_);
    return services_.contains(type);
}

ServiceContainer::Registration& ServiceContainer::Find(const std::type_index& type) {
    std::lock_guard lock(registrations_);
    const auto found = services_.find(type);
    if (found == services_.end())
        throw Services::InvalidOperationError(
            QStringLiteral("No service %1 is registered.").arg(TypeName(type)));
    // The reference is used after the lock is released; the registration is a separate heap
    // object, so later registrations do not move it.
    return *found->second;
}

std::shared_ptr<void> ServiceContainer::Resolve(const std::type_index& type) {
    Registration& registration = Find(type);
    // Must come before the creation lock, which this thread already holds in such a cycle. If A's
    // factory requests B and B's factory requests A, the set holds A and B, and the second request
    // for A throws here.
    if (servicesInCreation.contains(type))
        throw Services::InvalidOperationError(
            QStringLiteral("The service %1 depends on itself.").arg(TypeName(type)));
    // One lock per service: a factory may request other services while this one is being made.
    std::lock_guard lock(registration.creation);
    // A factory that throws or returns null leaves the instance empty, so the next request runs it
    // again.
    if (!registration.instance) {
        CreationMark mark(type);
        registration.instance = registration.factory(*this);
        if (!registration.instance)
            throw Services::InvalidOperationError(
                QStringLiteral("The factory of %1 made no service.").arg(TypeName(type)));
    }
    return registration.instance;
}

QString ServiceContainer::TypeName(const std::type_index& type) {
    return QString::fromLatin1(type.name());
}

} // namespace Tarnwick::Services
