#include "store/serial_worker.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zelvan::store {

SerialWorker::SerialWorker() : m_workerSide(std::make_unique<QObject>()), m_homeSide(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("zelvan.store.writer"));
    m_workerSide->moveToThread(&m_thread);
    m_thread.start();
}

SerialWorker::~SerialWorker() {
    // Queued behind every job given so far, so those still run. Once the application object is gone (a
    // store destroyed at the process's exit) no event is delivered any more: the thread is told directly.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            m_workerSide.get(), [this] { m_thread.quit(); }, Qt::QueuedConnection);
    else
        m_thread.quit();
    m_thread.wait();
}

void SerialWorker::post(std::function<void()> job, std::function<void()> done) {
    // Events posted to one receiver arrive in the order they were posted: this keeps jobs, and the
    // follow-ups on the maker's side, in call order.
    QMetaObject::invokeMethod(
        m_workerSide.get(),
        [job = std::move(job), done = std::move(done), home = m_homeSide.get()]() mutable {
            job();
            // What the job holds (an open box file and its lock among it) goes before its awaiter resumes:
            // a box closed after its last write can then be opened again at once.
            job = nullptr;
            QMetaObject::invokeMethod(home, std::move(done), Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace zelvan::store
