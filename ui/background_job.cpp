#include "ui/background_job.h"

#include <QTimer>

namespace {

// Between polls the window handles its events; a tenth of a second keeps the progress lively.
constexpr int PollMs = 100;

} // namespace

TBackgroundJob::TBackgroundJob(QObject* parent) : QObject(parent), Timer(new QTimer(this)) {
    connect(Timer, &QTimer::timeout, this, &TBackgroundJob::Poll);
}

TBackgroundJob::~TBackgroundJob() {
    Join();
}

void TBackgroundJob::Start(std::function<void()> work) {
    Task = std::async(std::launch::async, std::move(work));
    Timer->start(PollMs);
}

void TBackgroundJob::Join() {
    if (Task.valid()) Task.wait();
}

bool TBackgroundJob::SettleWithin(std::chrono::milliseconds wait) {
    if (!Over && Task.wait_for(wait) != std::future_status::ready) return false;
    End();
    return true;
}

void TBackgroundJob::Settle() {
    Join();
    End();
}

void TBackgroundJob::Poll() {
    if (!SettleWithin(std::chrono::milliseconds(0))) emit Progress();
}

void TBackgroundJob::End() {
    if (Over) return;
    Over = true;
    Timer->stop();
    emit Finished();
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_background_job.cpp"
