// A FIFO whose reading never ends until the test says so: the window reads it beside itself.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Holds a FIFO's writing end open: a file whose reading never ends until the test says so, or
// until a long time has passed, so that a window that reads it on its own thread of events
// cannot hang the tests for ever.
class TEndlessFifo {
  public:
    explicit TEndlessFifo(const QString& path) {
        const QByteArray name = path.toLocal8Bit();
        EXPECT_EQ(::mkfifo(name.constData(), 0644), 0);
        // Reading and writing: the opening waits for no reader, and the FIFO has a writer.
        Fd = ::open(name.constData(), O_RDWR);
        Closer = std::thread([this] {
            for (int i = 0; i < 200 && !Closed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Close();
        });
    }
    ~TEndlessFifo() {
        Closed = true;
        Closer.join();
    }
    TEndlessFifo(const TEndlessFifo&) = delete;
    TEndlessFifo& operator=(const TEndlessFifo&) = delete;

    void Write(const QByteArray& bytes) const {
        EXPECT_EQ(::write(Fd, bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  bytes.size());
    }
    // The end of the input: the reader gets what is left, then the end.
    void Close() {
        const int fd = Fd.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

  private:
    std::atomic<int> Fd{-1};
    std::atomic<bool> Closed{false};
    std::thread Closer;
};
