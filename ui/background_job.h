// Work done on a thread of its own while the window stays responsive (a search, a long read):
// while it runs, Progress every tenth of a second; once it is over and its thread has ended,
// Finished, once, on the window's thread.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <future>

class QTimer;

class TBackgroundJob : public QObject {
    Q_OBJECT
  public:
    ~TBackgroundJob() override;
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Asks the work to stop soon, keeping what it has done; Finished follows as for any end.
    virtual void Cancel() = 0;
    // Waits at most `wait` for the work; once it is over, sends Finished (the first time) and
    // returns true.
    bool SettleWithin(std::chrono::milliseconds wait);
    // Waits for the work to end, however long it takes, then sends Finished (the first time).
    void Settle();

  signals:
    void Progress();
    void Finished();

  protected:
    explicit TBackgroundJob(QObject* parent);
    // Starts `work` on its thread, and the polls; once, at the end of the derived constructor.
    void Start(std::function<void()> work);
    // Waits for the work without a signal: the derived destructor calls it after Cancel, before
    // the data the work uses go.
    void Join();

  private:
    void Poll();
    void End();

    std::future<void> Task;
    QTimer* Timer;
    bool Over = false;
};
