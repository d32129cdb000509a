#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

namespace testsupport {

/// One run of a fake program: its name and the exact arguments it was given.
struct RecordedCall {
    QString program;
    QStringList arguments;

    bool operator==(const RecordedCall&) const = default;
};

/// Failure messages show a call as its program and quoted arguments.
void PrintTo(const RecordedCall& call, std::ostream* out);

/// A temporary application folder and a temporary tool folder (the only folder on the children's PATH)
/// filled with small shell scripts. Every script records its name and arguments in one shared log, in
/// the order the runs started, and then runs the body the test gave it.
class FakePrograms {
public:
    FakePrograms();

    /// The folder that stands for the folder of the client's executable.
    QString applicationFolder() const;
    /// The environment for children: PATH holds only the tool folder, so a tool not added is missing.
    QProcessEnvironment environment() const;

    /// Adds an executable script `name` to the application folder. `body` is POSIX shell; it can use
    /// the usual commands (sleep, printf, cat) and "$FAKE_STATE", a folder where it may keep files.
    void addApplicationProgram(const QString& name, const QString& body = QString());
    /// Adds an executable script `name` to the tool folder on PATH.
    void addTool(const QString& name, const QString& body = QString());

    /// Every run recorded so far, in start order.
    std::vector<RecordedCall> calls() const;
    /// The runs of one program only.
    std::vector<RecordedCall> callsOf(const QString& program) const;

    /// A file in the scripts' state folder (e.g. one a script writes its process id to).
    QString stateFile(const QString& name) const;

private:
    void writeScript(const QString& path, const QString& name, const QString& body);

    QTemporaryDir m_root;
};

} // namespace testsupport
