#pragma once

// The renderer's standard error, where its progress bar and its one-line errors go.
namespace sorvanta::render
{
// True when standard error is a terminal (a progress bar then makes sense).
bool errorStreamIsTerminal();

// Sends whatever is written to standard error, by this process or the libraries it calls, to
// the null device while it lives.
class ScopedQuietErrorStream
{
public:
    ScopedQuietErrorStream();
    ~ScopedQuietErrorStream();

    ScopedQuietErrorStream (const ScopedQuietErrorStream&) = delete;
    ScopedQuietErrorStream& operator= (const ScopedQuietErrorStream&) = delete;

private:
    int saved;
};
} // namespace sorvanta::render
