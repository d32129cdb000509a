#include "demo_backend.h"
#include "http_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dev-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the service backend, on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("18080"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    // toUInt refuses anything that is not a number; "70000" parses but fails the range check.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "dev-backend: not a port number: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // The backend is made only after listen succeeds, because it needs baseUrl with the port
    // actually taken. Requests are handled only inside app.exec(), which runs after the pointer is
    // set.
    devbackend::DemoBackend* backend = nullptr;
    devbackend::HttpServer server(
        [&backend](const devbackend::HttpRequest& request) { return backend->handle(request); });
    if (!server.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "dev-backend: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    devbackend::DemoBackend demo(server.baseUrl());
    backend = &demo;

    std::printf("dev-backend listening on %s (accounts: demo, full, endgb, endday, blocked; password demo1234)\n",
                qPrintable(server.baseUrl()));
    // Flushed at once so that a process reading a pipe sees the line before the event loop blocks.
    std::fflush(stdout);
    return app.exec();
}
