#pragma once
// Objects with a lifetime token, and weak references that read as none once their object is gone.
#include <memory>

namespace eng {

/// Base of scene objects and components: owns the token that weak references watch.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False once the object has been destroyed (its references read as none from then on).
    bool alive() const { return static_cast<bool>(life_); }
    std::weak_ptr<const void> lifeToken() const { return life_; }

protected:
    /// Called by the owner at the moment of destruction.
    void endLife() { life_.reset(); }

private:
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
};

/// A weak reference to a Node or Component (or anything derived from Object).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? static_cast<const Object*>(p)->lifeToken() : std::weak_ptr<const void>{};
    }
    /// The object, or nullptr once it is gone.
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// True when the reference was set to an object that is gone since (a reference never set, or reset
    /// to none, is not expired): "was set, is gone", as opposed to "none".
    bool expired() const { return ptr_ != nullptr && life_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace eng
