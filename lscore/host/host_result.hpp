// SPDX-License-Identifier: GPL-2.0-or-later
// What a call of the host layer gives back: its value or status together with the system's
// reason when it failed, so that the reason travels with the failure to whoever reports it.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace lscore {

// The system's reason why a host call failed, in the host's own terms (errno on POSIX,
// GetLastError on Windows); 0 when the reason is not the system's (a folder where a file
// was wanted has its own code, see describe_host_error).
struct HostError {
    int code = 0;
};

// The system's text for the error, such as "Permission denied".
[[nodiscard]] std::string describe_host_error(HostError error);

// A value, or the reason why there is none. A caller that needs only the value may take it
// as the std::optional it converts to.
template <class T> struct [[nodiscard]] HostResult {
    std::optional<T> value;
    HostError error{};

    HostResult(T made) : value(std::move(made)) {}
    HostResult(HostError failed) : error(failed) {}

    [[nodiscard]] bool has_value() const { return value.has_value(); }
    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
    template <class U> [[nodiscard]] T value_or(U&& other) const {
        return value.value_or(std::forward<U>(other));
    }
    operator std::optional<T>() && { return std::move(value); }
};

// A call that gives no value: done, or the reason why not.
struct [[nodiscard]] HostStatus {
    bool done = true;
    HostError error{};

    [[nodiscard]] static HostStatus failed(HostError reason) { return {false, reason}; }
    explicit operator bool() const { return done; }
};

// A call whose outcome has more kinds than done and failed (Status, an enumeration or a
// count), with the reason where the system gave one; it reads as its status.
template <class Status> struct [[nodiscard]] HostOutcome {
    Status status{};
    HostError error{};

    operator Status() const { return status; }
};

} // namespace lscore
