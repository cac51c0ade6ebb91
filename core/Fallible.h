// The results of a step that may fail: what it made, or why it made nothing
// (Windows-1251, for the user or the log).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace qdm {

// None when the step succeeded, else why it failed.
using MaybeError = std::optional<std::string>;

// The value a step made, or why it made none.
template <class T> class Fallible {
public:
    Fallible(T Value) : m_value(std::move(Value)) {}
    static Fallible Failed(std::string Why)
    {
        Fallible f;
        f.m_why = std::move(Why);
        return f;
    }

    explicit operator bool() const { return m_value.has_value(); }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    // '' when there is a value.
    const std::string &Why() const { return m_why; }

private:
    Fallible() = default;

    std::optional<T> m_value;
    std::string m_why;
};

} // namespace qdm
