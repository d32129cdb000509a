#pragma once

#include <QObject>

namespace zelvan {

/// Tells when the user's session ends while the client runs: the system shuts down, the user logs off, or
/// the process is asked to terminate. The client then stops its connection and clears the system proxy
/// before it goes, so the machine is not left pointing at a proxy that is about to vanish.
///
/// One per process. On Windows the toolkit's session manager reports the log-off and shutdown (main
/// connects it); here the termination signals SIGTERM, SIGINT and SIGHUP are turned into `ending`.
class SessionEndWatcher : public QObject {
    Q_OBJECT

public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;

signals:
    /// Once per signal that arrives; the handler decides what to do with a second one.
    void ending();
};

} // namespace zelvan
