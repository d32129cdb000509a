// The taskkill stand-in ends only the current user's cores of its own application folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

/// A process that stands for a core: `sleep`, marked the way the stand-in core marks itself.
std::unique_ptr<QProcess> markedCore(const QString& folder) {
    // The environment marker names the folder; sleep 30 keeps the process alive through the test,
    // and the caller owns it.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAN_CORE_FOLDER"), folder);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral("sleep"), {QStringLiteral("30")});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

TEST(TaskkillStandIn, EndsTheCoresOfItsOwnFolderOnly) {
    QTemporaryDir own;
    QTemporaryDir other;
    // The copy sits in the own folder, so that folder is the one whose cores it ends.
    const QString program = QDir(own.path()).filePath(QStringLiteral("taskkill"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TASKKILL_PROGRAM), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    auto mine = markedCore(own.path());
    auto theirs = markedCore(other.path());
    QProcess taskkill;
    taskkill.start(program, {QStringLiteral("/f"), QStringLiteral("/im"), QStringLiteral("xray.exe")});
    ASSERT_TRUE(taskkill.waitForFinished(60000));
    EXPECT_EQ(taskkill.exitCode(), 0);
    EXPECT_TRUE(mine->waitForFinished(60000)) << "the core of its own folder ends";
    EXPECT_EQ(theirs->state(), QProcess::Running) << "another folder's core is left alone";

    // A second run finds no marked core of its folder left and exits with 128.
    taskkill.start(program, {QStringLiteral("/f"), QStringLiteral("/im"), QStringLiteral("xray.exe")});
    ASSERT_TRUE(taskkill.waitForFinished(60000));
    EXPECT_EQ(taskkill.exitCode(), 128) << "nothing left to end";
    // The other folder's core is ended here so it does not outlive the test.
    theirs->kill();
    theirs->waitForFinished();
}

} // namespace
