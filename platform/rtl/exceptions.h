#pragma once

#include <QString>
#include <stdexcept>

// The runtime's exception family: every error carries a readable message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}

    QString Message;
};

// A stream could not deliver the bytes asked for.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A stream could not take the bytes written to it.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened or created.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A text is not the number it was taken for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index lies outside the range a list holds.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};
