/*
 * Feeds bytes to a reader piece by piece, with a rest after each, from a forked child. The child
 * writes to a pipe whose reading end stays open here and is offered as a path, or to a named fifo.
 * Call finished() once the reader is done; it tells whether everything was written. The destructor
 * kills a child still running.
 */
#include "ChunkedWriter.h"

#include <QFile>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nlw::testing {

ChunkedWriter::ChunkedWriter(const QByteArray& data, int chunk, std::chrono::milliseconds pause)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    readEnd_ = fds[0];
    // The parent's copy of the writing end is closed after the fork; otherwise the reader would
    // never see the end of the input.
    start(fds[1], nullptr, data, chunk, pause);
    ::close(fds[1]);
}

ChunkedWriter::ChunkedWriter(const QString& fifoPath, const QByteArray& data, int chunk,
                             std::chrono::milliseconds pause)
{
    const QByteArray fifo = QFile::encodeName(fifoPath);
    start(-1, fifo.constData(), data, chunk, pause);
}

void ChunkedWriter::start(int fd, const char* fifo, const QByteArray& data, int chunk,
                          std::chrono::milliseconds pause)
{
    // A pause of 1500 ms becomes 1 s and 500000000 ns.
    const timespec rest{static_cast<time_t>(pause.count() / 1000),
                        static_cast<long>(pause.count() % 1000) * 1000000L};
    writer_ = ::fork();
    if (writer_ != 0)
        return;
    // The child of a threaded process: only async-signal-safe calls from here on.
    if (readEnd_ >= 0)
        ::close(readEnd_);
    // Opened in the child because the open blocks until a reader comes.
    if (fifo)
        fd = ::open(fifo, O_WRONLY);
    if (fd < 0)
        ::_exit(2);
    ::signal(SIGPIPE, SIG_IGN); // a reader that stops early is an EPIPE here
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype n = std::min<qsizetype>(chunk, data.size() - at);
        const ssize_t written = ::write(fd, data.constData() + at, static_cast<size_t>(n));
        if (written <= 0)
            ::_exit(1);
        // A write may take fewer bytes than offered; the rest goes out next.
        at += written;
        ::nanosleep(&rest, nullptr);
    }
    ::_exit(0);
}

ChunkedWriter::~ChunkedWriter()
{
    if (writer_ > 0) {
        int status = 0;
        if (::waitpid(writer_, &status, WNOHANG) == 0) {
            ::kill(writer_, SIGKILL);
            ::waitpid(writer_, &status, 0);
        }
    }
    if (readEnd_ >= 0)
        ::close(readEnd_);
}

QString ChunkedWriter::inputPath() const
{
    // Valid only until finished() closes the descriptor.
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(readEnd_);
}

bool ChunkedWriter::finished()
{
    // The reader is done: our own reading end must not keep a blocked writer waiting.
    if (readEnd_ >= 0) {
        ::close(readEnd_);
        readEnd_ = -1;
    }
    if (writer_ <= 0)
        return false;
    int status = 0;
    bool ended = false;
    // Waits about 30 seconds at most, 3000 times 10 ms.
    for (int i = 0; i < 3000 && !ended; ++i) {
        ended = ::waitpid(writer_, &status, WNOHANG) == writer_;
        if (!ended)
            ::usleep(10000);
    }
    if (!ended) {
        ::kill(writer_, SIGKILL);
        ::waitpid(writer_, &status, 0);
    }
    // Keeps the destructor from waiting for a reaped child; a second call returns false.
    writer_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace nlw::testing
