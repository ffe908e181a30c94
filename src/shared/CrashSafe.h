#pragma once

#include <cstdarg>

#include <unistd.h>

// Output that may run inside a crash handler: no allocation, no locks, no buffering; every
// character is one plain write() call.
namespace CrashSafe {

struct FileWriter
{
    int fd = 2;

    void write(char c) const
    {
        // A failed write cannot be reported from where this runs.
        [[maybe_unused]] const ssize_t written = ::write(fd, &c, 1);
    }
};

// Understands "%s" (a C string) and "%d" (an int); any other "%x" is written as it stands.
template <typename Writer> void printf(Writer *writer, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            writer->write(*p);
            continue;
        }
        const char directive = *(p + 1);
        if (directive == 's') {
            for (const char *s = va_arg(arguments, const char *); s && *s; ++s)
                writer->write(*s);
            ++p;
        } else if (directive == 'd') {
            const int number = va_arg(arguments, int);
            // Through unsigned, so that the lowest int has a magnitude too.
            unsigned int magnitude = number < 0 ? 0u - static_cast<unsigned int>(number)
                                                : static_cast<unsigned int>(number);
            char digits[32];
            int count = 0;
            do {
                digits[count++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude > 0);
            if (number < 0)
                writer->write('-');
            while (count > 0)
                writer->write(digits[--count]);
            ++p;
        } else {
            writer->write('%');
            if (directive == '\0')
                break;
            writer->write(directive);
            ++p;
        }
    }
    va_end(arguments);
}

} // namespace CrashSafe
