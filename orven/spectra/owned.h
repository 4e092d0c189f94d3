// Owned<T>: an optional, heap-held part of a record that is copied deeply and compared by value,
// so that records holding it stay plain values.
#pragma once

#include <memory>

namespace orven {

template <class T> class Owned {
public:
    Owned() = default;
    Owned(const Owned &other) : m_ptr(other.m_ptr ? std::make_unique<T>(*other.m_ptr) : nullptr) {}
    Owned(Owned &&) noexcept = default;
    Owned &operator=(const Owned &other) {
        if (this != &other)
            m_ptr = other.m_ptr ? std::make_unique<T>(*other.m_ptr) : nullptr;
        return *this;
    }
    Owned &operator=(Owned &&) noexcept = default;

    bool operator==(const Owned &other) const {
        if (!m_ptr || !other.m_ptr)
            return !m_ptr && !other.m_ptr;
        return *m_ptr == *other.m_ptr;
    }

    explicit operator bool() const { return static_cast<bool>(m_ptr); }
    T *get() const { return m_ptr.get(); }
    T &operator*() const { return *m_ptr; }
    T *operator->() const { return m_ptr.get(); }

    /// Creates the part with `args` (replacing an existing one) and returns it.
    template <class... Args> T &emplace(Args &&...args) {
        m_ptr = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_ptr;
    }
    void reset() { m_ptr.reset(); }

private:
    std::unique_ptr<T> m_ptr;
};

} // namespace orven
