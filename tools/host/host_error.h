#pragma once
// The one error type of the host library: a message meant for the person running the host.
#include <stdexcept>
#include <string>

namespace vsthost {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vsthost
