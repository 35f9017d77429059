#pragma once
// The one error type of the product's top: the entry point and the main
// window throw it when a step cannot go on (the host's image cannot be
// loaded, the window has no application object); the selector that runs the
// step catches it, logs it and answers the host with a result code.

#include <stdexcept>

namespace Zelvo {

class InterfaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Zelvo
