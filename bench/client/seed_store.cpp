// Stores a signed-in demo account in the current user's settings store, the way a sign-in leaves it, so
// that the start-up benchmark can time a start that goes through the splash screen to the home screen.
// With a share link it also stores a chosen server of that link, for the connected benchmark.
// usage: seed_store USERNAME PASSWORD [LINK]   (HOME chooses the user's folders, as for the client)
#include "store/pref.h"
#include "store/vpn_class.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvan")); // the client's own folders
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: seed_store USERNAME PASSWORD [LINK]\n");
        return 2;
    }
    int status = 1;
    [](int& result, QString username, QString password,
       QString link) -> QCoro::Task<void> {
        try {
            co_await zelvan::Pref::initializeStore();
            zelvan::Pref::setUsername(username);
            zelvan::Pref::setPassword(password);
            zelvan::Pref::setIsLogin(true);
            zelvan::Pref::setIsActive(true);
            zelvan::Pref::setIsDay(true);
            zelvan::Pref::setIsGB(true);
            co_await zelvan::Pref::setFisrtTime();
            if (!link.isEmpty()) {
                zelvan::VPNClass server;
                server.name = "bench";
                server.locations = "127.0.0.1";
                server.link = link.toStdString();
                co_await zelvan::Pref::setVpnClass(server);
            }
            co_await zelvan::Pref::closeStore();
            result = 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "seed_store: %s\n", error.what());
        }
        QCoreApplication::exit(result);
    }(status, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                     argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    return QCoreApplication::exec() == 0 ? status : 1;
}
