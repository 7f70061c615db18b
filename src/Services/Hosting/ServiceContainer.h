#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace Tarnwick::Services {

// Holds the application's services as single instances, each registered once under the type it is
// requested by. An instance is made on its first request, by its factory, and kept for the container's
// life; two threads requesting it at the same moment get the same instance, made once. A factory may
// request other services of the container.
class ServiceContainer {
public:
    template <typename Service>
    using Factory = std::function<std::shared_ptr<Service>(ServiceContainer& services)>;

    ServiceContainer() = default;
    ServiceContainer(const ServiceContainer&) = delete;
    ServiceContainer& operator=(const ServiceContainer&) = delete;

    // Registers a factory. Throws InvalidOperationError when the service is registered already.
    template <typename Service>
    void AddSingleton(Factory<Service> factory) {
        Register(typeid(Service), [factory = std::move(factory)](ServiceContainer& services) {
            return std::shared_ptr<void>(factory(services));
        });
    }

    // Registers an implementation built with the services its constructor takes, requested in that order.
    template <typename Service, typename Implementation, typename... Dependencies>
    void AddSingleton() {
        AddSingleton<Service>([](ServiceContainer& services) -> std::shared_ptr<Service> {
            return std::make_shared<Implementation>(services.GetRequiredService<Dependencies>()...);
        });
    }

    bool IsRegistered(const std::type_index& type) const;

    template <typename Service>
    bool IsRegistered() const {
        return IsRegistered(typeid(Service));
    }

    // The single instance, made on the first request. Throws InvalidOperationError when the service is not
    // registered or when it needs itself to be made; an error of its factory reaches the caller, and a
    // later request tries the factory again.
    template <typename Service>
    std::shared_ptr<Service> GetRequiredService() {
        return std::static_pointer_cast<Service>(Resolve(typeid(Service)));
    }

private:
    using ErasedFactory = std::function<std::shared_ptr<void>(ServiceContainer& services)>;

    struct Registration {
        ErasedFactory factory;
        std::mutex creation;
        std::shared_ptr<void> instance;
    };

    void Register(const std::type_index& type, ErasedFactory factory);
    std::shared_ptr<void> Resolve(const std::type_index& type);
    Registration& Find(const std::type_index& type);
    static QString TypeName(const std::type_index& type);

    mutable std::mutex registrations_;
    std::map<std::type_index, std::unique_ptr<Registration>> services_;
};

} // namespace Tarnwick::Services
