#pragma once

#include <memory>

// Base of the interfaces that views hold weakly (data sources, delegates).
// The interface's own destructor ends every WeakInterfacePtr to it, so a view
// never calls an object whose destruction has begun, whichever of its owner's
// parts goes first: a screen needs not unhook its table in its destructor.
class WeakInterface
{
public:
    WeakInterface() = default;
    // A copy is another object: it gets its own anchor.
    WeakInterface(const WeakInterface &) {}
    WeakInterface &operator=(const WeakInterface &) { return *this; }
    virtual ~WeakInterface() = default;

private:
    template <typename>
    friend class WeakInterfacePtr;

    std::weak_ptr<void> anchor() const
    {
        if (!m_anchor)
            m_anchor = std::make_shared<char>();
        return m_anchor;
    }

    mutable std::shared_ptr<void> m_anchor;
};

// A pointer to an interface that reads null once the interface is destroyed.
template <typename Interface>
class WeakInterfacePtr
{
public:
    WeakInterfacePtr &operator=(Interface *target)
    {
        m_target = target;
        m_alive = target ? static_cast<const WeakInterface *>(target)->anchor() : std::weak_ptr<void>();
        return *this;
    }

    Interface *get() const { return m_alive.expired() ? nullptr : m_target; }
    Interface *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface *m_target = nullptr;
    std::weak_ptr<void> m_alive;
};
