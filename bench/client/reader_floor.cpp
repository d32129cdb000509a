// The floor under the connected client: a bare Qt program that does what any client of this service must
// do while connected, start the statistics reader once a second and read what it prints on standard
// error, and nothing else. What the client costs above this floor, measured beside it on the same machine,
// is what the client itself controls; the cost of starting a process differs threefold between machines.
// usage: reader_floor READER ENDPOINT   (runs until it is ended)
#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: reader_floor READER ENDPOINT\n");
        return 2;
    }
    const QString reader = QString::fromLocal8Bit(argv[1]);
    const QStringList arguments = {QStringLiteral("-e"), QString::fromLocal8Bit(argv[2]), QStringLiteral("-t"),
                                   QStringLiteral("3")};
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        auto* run = new QProcess(&app);
        QObject::connect(run, &QProcess::finished, run, [run] {
            // The reader's three lines, read as the client reads them.
            const QList<QByteArray> lines = run->readAllStandardError().trimmed().split('\n');
            if (lines.isEmpty() || lines.last().isEmpty())
                std::fprintf(stderr, "reader_floor: the reader printed nothing\n");
            run->deleteLater();
        });
        QObject::connect(run, &QProcess::errorOccurred, run, [run](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                std::fprintf(stderr, "reader_floor: the reader cannot be started\n");
                run->deleteLater();
            }
        });
        run->start(reader, arguments);
    });
    tick.start(1000);
    return app.exec();
}
