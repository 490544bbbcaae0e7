#pragma once
// Sets an environment variable for a scope (null: unsets it) and puts the old value back.
// Switches read once per process are varied in a child process started after the
// variable is set.
#include <cstdlib>
#include <optional>
#include <string>

#include "environment_value.h"

namespace test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = environment_value(name)) {
            old_ = std::string(old);
        }
        assign(value);
    }
    ~ScopedEnv() { assign(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void assign(const char* value) {
        if (value == nullptr) {
            ::unsetenv(name_.c_str());
        } else {
            ::setenv(name_.c_str(), value, 1);
        }
    }

    std::string name_;
    std::optional<std::string> old_;
};

} // namespace test
