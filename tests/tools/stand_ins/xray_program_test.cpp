// The stand-in core as a program: its command line, its failures, and the real v2ray behind it.
#include "local_road.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Reads the sample vless document shipped with the tests. EXPECT instead of ASSERT still returns,
// with whatever bytes could be read, when the open fails.
QByteArray sampleDocument() {
    QFile file(QStringLiteral(STAND_IN_DOCUMENTS "/vless_document.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// An ASSERT in this void helper ends only the helper, not the test. The executable flag adds
// owner-execute so the file can stand in for a program on PATH.
void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
}

struct Run {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

Run runStandIn(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(XRAY_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Every test gets a new temporary folder. path() names files inside it, for the fake core and the
// documents.
class XrayProgram : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

// A fake v2ray that leaves a mark is put first on PATH. None of the refused runs below may create
// that mark.
TEST_F(XrayProgram, RefusesWhatItCannotServeBeforeStartingACore) {
    // A v2ray that would leave a mark if it were ever started.
    writeFile(path("v2ray"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n", true);
    writeFile(path("empty.json"), "");
    writeFile(path("broken.json"), "{\"inbounds\": [");
    writeFile(path("tun.json"), sampleDocument().replace("\"mixed\"", "\"tun\""));
    writeFile(path("good.json"), sampleDocument());
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_dir.path());

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Documents that are missing, a folder, empty, broken or unservable exit with 1. A missing
    // command, another command, a missing document or an unknown option exits with 2 and prints
    // usage.
    const Case cases[] = {
        {"missing file", {"run", "-c", path("absent.json"), "--disable-color"}, 1, "cannot read"},
        {"folder", {"run", "-c", m_dir.path()}, 1, "cannot read"},
        {"empty document", {"run", "-c", path("empty.json"), "--disable-color"}, 1, "not valid JSON"},
        {"broken JSON", {"run", "-c", path("broken.json")}, 1, "not valid JSON"},
        {"inbound it cannot serve", {"run", "-c", path("tun.json")}, 1, "cannot serve"},
        {"no command", {}, 2, "usage"},
        {"other command", {"version"}, 2, "usage"},
        {"no document", {"run", "--disable-color"}, 2, "usage"},
        {"unknown option", {"run", "-c", path("good.json"), "--color"}, 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runStandIn(c.arguments, environment);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }

    // A port move with no colon in it is rejected before the core starts. The error shows the
    // FROM:TO form it expects.
    environment.insert(QStringLiteral("ZELVAN_XRAY_PORT_MOVES"), QStringLiteral("10315"));
    const auto run = runStandIn({"run", "-c", path("good.json")}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("FROM:TO")) << run.err.toStdString();
    // The mark is checked only after every run above, so it covers all of them.
    EXPECT_FALSE(QFile::exists(path("started")));
}

// This fake core writes its process id, its arguments and its standard input into files, prints a
// ready line and then replaces itself with sleep, which keeps the same process id until it is
// killed.
TEST_F(XrayProgram, BecomesTheCoreProcessAndHandsItTheConfiguration) {
    // This v2ray records its process id, its arguments and what it reads, then stays until killed.
    writeFile(path("v2ray"),
              "#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho $$ > pid.txt\necho \"$@\" > arguments.txt\n"
              "cat > configuration.json\necho core-ready\nexec sleep 30\n",
              true);
    writeFile(path("config.json"), sampleDocument());
    auto environment = QProcessEnvironment::systemEnvironment();
    // The system folders follow the temporary one, so the script's own commands still resolve
    // while its v2ray comes first.
    environment.insert(QStringLiteral("PATH"), m_dir.path() + QStringLiteral(":/usr/bin:/bin"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(XRAY_PROGRAM), {"run", "-c", path("config.json"), "--disable-color"});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray output;
    // The output is collected across polls until the ready line arrives, because it can come in
    // several reads.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        output += process.readAllStandardOutput();
        return output.contains("core-ready");
    }));
    // Its own notice comes first, before anything the core says.
    EXPECT_TRUE(output.startsWith("xray stand-in: ")) << output.toStdString();
    EXPECT_TRUE(output.split('\n').at(0).contains("directly"));

    QFile pidFile(path("pid.txt"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pidFile.readAll().trimmed().toLongLong(), process.processId());
    QFile argumentsFile(path("arguments.txt"));
    ASSERT_TRUE(argumentsFile.open(QIODevice::ReadOnly));
    // The core is told to read its configuration as JSON from standard input, and the file written
    // from that input must be a JSON object with inbounds.
    EXPECT_EQ(argumentsFile.readAll().trimmed(), "-config stdin: -format json");
    QFile configuration(path("configuration.json"));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    const auto v2ray = QJsonDocument::fromJson(configuration.readAll()).object();
    EXPECT_TRUE(v2ray.contains(QStringLiteral("inbounds")));

    // The engine ends the core by killing the process it started.
    kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(60000));
}

TEST_F(XrayProgram, RealCoreProxiesDirectlyCountsTrafficAndDiesWithItsProcess) {
    if (!QFile::exists(QStringLiteral("/usr/bin/v2ray"))) {
        GTEST_SKIP() << "Debian's v2ray is not installed (scripts/setup.sh installs it)";
    }
    // Three free ports replace the document's fixed ports 10315, 6460 and 8194 through FROM:TO
    // pairs in the port-move variable.
    const auto ports = roadtest::freeLocalPorts(3);
    const auto mixedPort = ports[0];
    const auto dnsPort = ports[1];
    const auto apiPort = ports[2];
    constexpr qint64 size = 300000;
    // A local HTTP server that serves a body of 300000 bytes.
    roadtest::LocalHttpServer server(size);
    // The DNS inbound forwards to a local server here instead of a public resolver.
    auto document = sampleDocument();
    // The DNS inbound is pointed at the local HTTP server, so a plain HTTP download from its port
    // is forwarded there.
    document.replace("\"8.8.8.8\"", "\"127.0.0.1\"")
        .replace("\"override_port\": 53", "\"override_port\": " + QByteArray::number(server.port()));
    writeFile(path("config.json"), document);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAN_XRAY_PORT_MOVES"),
                       QStringLiteral("10315:%1,6460:%2,8194:%3").arg(mixedPort).arg(dnsPort).arg(apiPort));

    QProcess core;
    core.setProcessEnvironment(environment);
    core.start(QStringLiteral(XRAY_PROGRAM), {"run", "-c", path("config.json"), "--disable-color"});
    ASSERT_TRUE(core.waitForStarted());
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(mixedPort); }, 60s))
        << core.readAllStandardError().toStdString();
    // The stand-in's first line may still be on its way when the port already listens.
    ASSERT_TRUE(testsupport::spinUntil([&] { return core.canReadLine(); }, 60s));
    EXPECT_TRUE(core.readLine().contains("directly"));

    // The download through the SOCKS side of the mixed inbound must return the whole body.
    const auto proxied = testsupport::runTask(roadtest::downloadThroughSocks(mixedPort, server.url()));
    ASSERT_TRUE(proxied.has_value());
    EXPECT_EQ(proxied->size(), size);
    // A direct download from the DNS port, forwarded by that inbound, must also return the whole
    // body.
    const auto forwarded =
        testsupport::runTask(roadtest::downloadDirectly(QStringLiteral("http://127.0.0.1:%1/").arg(dnsPort)));
    ASSERT_TRUE(forwarded.has_value());
    EXPECT_EQ(forwarded->size(), size);

    // Asks the core's statistics service for every counter, using an empty pattern and no reset.
    QProcess query;
    query.start(QStringLiteral("/usr/bin/v2ctl"), {"api", QStringLiteral("--server=127.0.0.1:%1").arg(apiPort),
                                                   "StatsService.QueryStats", "pattern: \"\" reset: false"});
    ASSERT_TRUE(query.waitForFinished(60000));
    const auto stats = QString::fromUtf8(query.readAllStandardOutput());
    // Uplink and downlink of the two listed inbounds, and nothing for the statistics calls themselves.
    EXPECT_EQ(stats.count(QStringLiteral("name:")), 4) << stats.toStdString();
    for (const auto* inbound : {"mixed-in", "dns-in"}) {
        SCOPED_TRACE(inbound);
        // Each listed inbound's downlink counter must be at least the body size, since headers and
        // framing add bytes on top of it.
        const QRegularExpression downlink(
            QStringLiteral("inbound>>>%1>>>traffic>>>downlink\"\\s*value: (\\d+)").arg(QLatin1String(inbound)));
        const auto match = downlink.match(stats);
        ASSERT_TRUE(match.hasMatch()) << stats.toStdString();
        EXPECT_GE(match.captured(1).toLongLong(), size);
    }

    kill(static_cast<pid_t>(core.processId()), SIGKILL);
    ASSERT_TRUE(core.waitForFinished(60000));
    EXPECT_FALSE(roadtest::isListening(mixedPort));
    EXPECT_FALSE(roadtest::isListening(apiPort));
}
