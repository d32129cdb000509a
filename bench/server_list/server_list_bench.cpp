// The server list under load, as a user meets it: a list answer of 1,000 rows until the first frame that
// shows it, the resident memory with that list on screen, and a speed test of 20 local servers that
// answer at once, run with the delay tester stand-in of the application folder.
// usage: server_list_bench [runs]      prints medians in milliseconds and megabytes
#include "app/app_context.h"
#include "http_server.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screens/server_location_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

// Static QML plugins must be imported by hand so that the modules under qrc:/qt/qml resolve when
// the view loads its source.
Q_IMPORT_QML_PLUGIN(ZelvanPlugin)
Q_IMPORT_QML_PLUGIN(Zelvan_ClientPlugin)

namespace {

using namespace std::chrono_literals;

QByteArray listAnswer(int rows, quint16 serverPort) {
    nlohmann::ordered_json confs = nlohmann::ordered_json::array();
    for (int i = 0; i < rows; ++i) {
        const std::string id = std::to_string(i);
        confs.push_back(
            {{"id", id},
             {"name", "سرور شماره " + id},
             {"src", ""},
             {"locations", "فرانکفورت، آلمان"},
             {"title", "سرور پرسرعت"},
             {"link", "vless://0f3c8a52-6d1e-4b7a-9c24-58e1b7d90a36@127.0.0.1:" + std::to_string(serverPort) +
                          "?encryption=none&security=none&type=tcp#s" + id},
             {"oprator", i % 3 ? "mci" : "irancell"},
             {"status", "true"},
             {"permium", "Pro"}});
    }
    return QByteArray::fromStdString(nlohmann::ordered_json{{"result", "success"}, {"confs", confs}}.dump());
}

// Reads the VmRSS value, which is given in kB, and divides it by 1024: "VmRSS:   204800 kB" gives
// 200.0. It returns -1 when the file cannot be read or has no such line, and that -1 still goes
// into the median.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Takes the values by value, so sorting leaves the caller's vector as it was. With an even count
// it averages the two middle values: {3, 1, 2, 4} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Defaults to 11 runs. A non-numeric argument gives 0 from atoi, which std::max raises to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    // Servers that answer: a listener whose queue the kernel completes at once.
    QTcpServer answering;
    answering.listen(QHostAddress::LocalHost);
    // Every accepted socket is dropped on the next pass of the loop; the connection has already
    // completed, and that is all the speed test needs.
    QObject::connect(&answering, &QTcpServer::newConnection, &answering, [&answering] {
        while (QTcpSocket* socket = answering.nextPendingConnection())
            socket->deleteLater();
    });

    // Captured by reference, so setting rows to 20 later changes every answer that follows.
    int rows = 1000;
    QElapsedTimer sinceAnswer;
    devbackend::HttpServer backend([&](const devbackend::HttpRequest&) {
        const QByteArray body = listAnswer(rows, answering.serverPort());
        // Restarted on every request, so each run's first-frame time is counted from the building
        // of its own answer.
        sinceAnswer.start();
        return devbackend::HttpResponse{.status = 200, .body = body};
    });
    backend.listen(0);

    testsupport::RecordingSettings settings;
    settings.preset(QStringLiteral("pro"), QStringLiteral("Pro"));
    settings.preset(QStringLiteral("oprator"), QStringLiteral("mci"));
    zelvan::BackendRepository api(backend.baseUrl());
    EngineSettings engine;
    // The speed test looks for its delay tester beside this program.
    engine.applicationFolder = QCoreApplication::applicationDirPath();
    engine.environment = QProcessEnvironment::systemEnvironment();
    zelvan::StateProviders providers(engine);
    zelvan::AppContext context(
        zelvan::AppServices{.settings = &settings.settings(), .backend = &api, .providers = &providers});

    std::vector<double> firstFrame;
    std::vector<double> resident;
    // A fresh view in each run loads the list again, while the context and the backend are shared
    // across runs.
    for (int run = 0; run < runs; ++run) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("context"), QVariant::fromValue(&context)}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(450, 650);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zelvan/ServerLocation.qml")));
        view.show();
        auto* state = qvariant_cast<zelvan::ServerLocationState*>(view.rootObject()->property("state"));
        bool shown = false;
        double elapsed = 0;
        // Only the first frame swapped after the state reports the online view counts; later
        // frames leave elapsed alone.
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            if (!shown && state->view() == zelvan::ServerLocationState::View::online) {
                shown = true;
                elapsed = static_cast<double>(sinceAnswer.nsecsElapsed()) / 1e6;
            }
        });
        if (!testsupport::spinUntil([&] { return shown; }, 20s)) {
            std::fprintf(stderr, "the list was not shown\n");
            return 1;
        }
        // The time is already taken; the pause lets the view settle before memory is read.
        testsupport::spinFor(200ms);
        firstFrame.push_back(elapsed);
        resident.push_back(residentMegabytes());
    }
    std::printf("1000-row answer to first frame: median %.1f ms over %d runs\n", median(firstFrame), runs);
    std::printf("resident memory with the list shown: median %.1f MB\n", median(resident));

    // The speed test of 20 answering servers, one tester at a time.
    rows = 20;
    std::vector<double> speedTests;
    // At most five runs of the speed test.
    for (int run = 0; run < std::min(runs, 5); ++run) {
        zelvan::ServerLocationState state(&context);
        state.start();
        // The result of the wait is ignored, so the timer starts even if the list is not ready
        // after 10 s.
        testsupport::spinUntil([&] { return state.listReady(); }, 10s);
        QElapsedTimer timer;
        timer.start();
        testsupport::runTask(state.getServerPing(), 120s);
        speedTests.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        long long sum = 0;
        for (int i = 0; i < state.servers()->count(); ++i)
            sum += std::max<long long>(0, state.servers()->rowAt(i).record.ping.value_or(0) * 2);
        if (run == 0)
            std::printf("speed test of 20 servers: sum of tester delays %lld ms, budget %lld ms\n", sum,
                        sum + 20 * 50);
    }
    std::printf("speed test of 20 answering local servers: median %.1f ms (%.1f ms a row)\n", median(speedTests),
                median(speedTests) / 20);
    return 0;
}
