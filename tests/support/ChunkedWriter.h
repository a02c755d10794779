#pragma once
// Input that arrives in pieces, as from a slow program: a child process writes the data into a
// pipe (or a FIFO), chunk bytes at a time with a pause after each, then closes it. A tool
// started with inputPath() as its standard input reads from that pipe.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <sys/types.h>

namespace nlw::testing {

class ChunkedWriter {
public:
    // Into a pipe of its own, whose reading end inputPath() names.
    ChunkedWriter(const QByteArray& data, int chunk, std::chrono::milliseconds pause);
    // Into the FIFO at fifoPath, opened for writing by the child (which waits for a reader).
    ChunkedWriter(const QString& fifoPath, const QByteArray& data, int chunk,
                  std::chrono::milliseconds pause);
    // Ends the writer if it still runs, and reaps it.
    ~ChunkedWriter();
    ChunkedWriter(const ChunkedWriter&) = delete;
    ChunkedWriter& operator=(const ChunkedWriter&) = delete;

    // The pipe's reading end as a path that another program can open (the pipe constructor).
    QString inputPath() const;
    // Waits (up to 30 s) for the writer to end; true when it wrote everything.
    bool finished();

private:
    void start(int fd, const char* fifo, const QByteArray& data, int chunk,
               std::chrono::milliseconds pause);

    pid_t writer_ = -1;
    int readEnd_ = -1;
};

} // namespace nlw::testing
