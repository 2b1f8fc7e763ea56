#pragma once
// The table of component classes by name, filled by DR_COMPONENT(Type) in each component's source file.
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Fields.h"

namespace eng {

class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    /// Registers T under name; a name already taken keeps its first class and logs an error line naming
    /// both source files.
    template <class T>
    bool add(const char* name, const char* sourceFile = "") {
        TypeInfo info;
        info.name = name;
        info.source = sourceFile;
        info.type = typeid(T);
        info.create = [] { return std::unique_ptr<Component>(Component::make<T>()); };
        info.self = [](Component* c) { return static_cast<void*>(static_cast<T*>(c)); };
        if constexpr (Described<T>) {
            Fields<T> f(info);
            T::describe(f);
        }
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* of(const Component& c) const { return find(typeid(c)); }
    /// A new component of a registered type, or nullptr.
    std::unique_ptr<Component> create(std::string_view name) const;

private:
    bool insert(TypeInfo info);
    std::map<std::string, TypeInfo, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace eng

/// Registers a component class under its own name; put it in the class's source file.
#define DR_COMPONENT(T)                                              \
    [[maybe_unused]] static const bool dr_component_registered_##T = \
        ::eng::ComponentRegistry::instance().add<T>(#T, __FILE__)
