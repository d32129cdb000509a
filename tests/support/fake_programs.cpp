/*
 * Builds fake programs as POSIX shell scripts in a temporary folder with "app", "tools" and
 * "state" subfolders. writeScript puts a preamble in front of each body that appends one line to a
 * shared calls.log before the body runs, so a run is logged even if its body hangs or fails.
 * calls() parses that log back into RecordedCall values, and environment() gives children a PATH
 * holding only the tool folder. The folder, with every script and log in it, goes away with the
 * object.
 */
#include "fake_programs.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// Separates a call's fields in the log; no argument of interest holds it.
constexpr char fieldSeparator = '\x1f';

// Used both by writeScript, which puts the path into every script, and by calls(), which reads it.
QString callLog(const QString& root) {
    return root + QStringLiteral("/calls.log");
}

} // namespace

// Throws when the temporary folder cannot be made; the results of mkpath are not checked.
FakePrograms::FakePrograms() {
    if (!m_root.isValid())
        throw std::runtime_error("cannot create a temporary folder for fake programs");
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("tools"));
    root.mkpath(QStringLiteral("state"));
}

QString FakePrograms::applicationFolder() const {
    return m_root.filePath(QStringLiteral("app"));
}

// The rest of the system environment is kept; only PATH is replaced.
QProcessEnvironment FakePrograms::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_root.filePath(QStringLiteral("tools")));
    return environment;
}

void FakePrograms::addApplicationProgram(const QString& name, const QString& body) {
    writeScript(m_root.filePath(QStringLiteral("app/") + name), name, body);
}

void FakePrograms::addTool(const QString& name, const QString& body) {
    writeScript(m_root.filePath(QStringLiteral("tools/") + name), name, body);
}

QString FakePrograms::stateFile(const QString& name) const {
    return m_root.filePath(QStringLiteral("state/") + name);
}

// The multi-argument arg() fills %1 to %4 in one pass, so a "%" inside the name or body is not
// substituted again, and the shell's "%s" is left alone. In the shell, '\\037' becomes the octal
// escape for fieldSeparator; the record is the name followed by each argument, each joined by that
// separator.
void FakePrograms::writeScript(const QString& path, const QString& name, const QString& body) {
    // The script restores a usable PATH for its own commands: the children's PATH holds only the tools.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "PATH=/usr/bin:/bin\n"
                                          "FAKE_STATE='%1'\n"
                                          // One write per record, so a reader never sees half of one.
                                          "us=$(printf '\\037'); record='%2'\n"
                                          "for a in \"$@\"; do record=\"$record$us$a\"; done\n"
                                          "printf '%s\\n' \"$record\" >> '%3'\n"
                                          "%4\n")
                               .arg(m_root.filePath(QStringLiteral("state")), name, callLog(m_root.path()), body);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.toUtf8()) < 0)
        throw std::runtime_error("cannot write fake program " + path.toStdString());
    file.close();
    // Owner may read, write and run; group may read and run; others get nothing.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup);
}

// Returns an empty list while no script has run, since the log does not exist yet. SkipEmptyParts
// drops the empty piece after the final newline. Splitting at the separator keeps empty fields, so
// an empty argument "" is kept, and a run with no arguments gets an empty argument list.
std::vector<RecordedCall> FakePrograms::calls() const {
    QFile log(callLog(m_root.path()));
    std::vector<RecordedCall> calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    const QString text = QString::fromUtf8(log.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields = line.split(QLatin1Char(fieldSeparator));
        RecordedCall call;
        call.program = fields.takeFirst();
        call.arguments = fields;
        calls.push_back(call);
    }
    return calls;
}

void PrintTo(const RecordedCall& call, std::ostream* out) {
    *out << call.program.toStdString();
    for (const QString& argument : call.arguments)
        *out << " \"" << argument.toStdString() << '"';
}

// Rereads the whole log each time and keeps exact program-name matches, in start order.
std::vector<RecordedCall> FakePrograms::callsOf(const QString& program) const {
    std::vector<RecordedCall> matching;
    for (const RecordedCall& call : calls())
        if (call.program == program)
            matching.push_back(call);
    return matching;
}

} // namespace testsupport
