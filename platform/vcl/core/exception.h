#pragma once
// The VCL exception root: an exception that carries a message text (Windows-1251).
#include "ansi_string.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message) : Message(message) {}
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// Thrown for an index outside a string or list.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// Thrown when a stored image cannot be read back into an object.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
