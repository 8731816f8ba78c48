/*
 * Redirects the process's standard error at descriptor level and tells whether it is a terminal.
 * Small wrappers give the Windows and POSIX calls one shape, so the class below them needs no
 * platform branches. The constructor keeps a duplicate of the current descriptor and the
 * destructor puts it back, so nested objects must end in reverse order, as scopes do.
 */
#include "ErrorStream.h"

#include <cstdio>

#ifdef _WIN32
 #include <fcntl.h>
 #include <io.h>
 #include <share.h>
#else
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace sorvanta::render
{
namespace
{
#ifdef _WIN32
    constexpr const char* nullDevice = "NUL";
    int duplicate (int fd) { return _dup (fd); }
    int duplicateTo (int fd, int target) { return _dup2 (fd, target); }
    int openForWriting (const char* path)
    {
        int fd = -1;
        // _sopen_s reports failure by its return value; -1 gives callers the same sign of failure
        // as POSIX open.
        return _sopen_s (&fd, path, _O_WRONLY, _SH_DENYNO, 0) == 0 ? fd : -1;
    }
    int closeFile (int fd) { return _close (fd); }
    bool isTerminal (int fd) { return _isatty (fd) != 0; }
    int errorStream() { return _fileno (stderr); }
#else
    constexpr const char* nullDevice = "/dev/null";
    int duplicate (int fd) { return dup (fd); }
    int duplicateTo (int fd, int target) { return dup2 (fd, target); }
    int openForWriting (const char* path) { return open (path, O_WRONLY); }
    int closeFile (int fd) { return close (fd); }
    bool isTerminal (int fd) { return isatty (fd) != 0; }
    int errorStream() { return fileno (stderr); }
#endif
}

bool errorStreamIsTerminal() { return isTerminal (errorStream()); }

ScopedQuietErrorStream::ScopedQuietErrorStream() : saved (duplicate (errorStream()))
{
    // Text buffered so far belongs to the old target, so it is flushed before the descriptor
    // changes.
    std::fflush (stderr);
    const int nullFile = openForWriting (nullDevice);
    if (nullFile >= 0)
    {
        duplicateTo (nullFile, errorStream());
        // The error stream now holds its own reference to the null device, so this one can go.
        closeFile (nullFile);
    }
}

ScopedQuietErrorStream::~ScopedQuietErrorStream()
{
    if (saved >= 0)
    {
        // Pushes out what was buffered while quiet, so that it goes to the null device and not to
        // the restored stream.
        std::fflush (stderr);
        duplicateTo (saved, errorStream());
        closeFile (saved);
    }
}
} // namespace sorvanta::render
