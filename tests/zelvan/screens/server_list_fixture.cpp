/*
 * Builds a test bed for the server list screen: a scripted backend, a real state-provider engine
 * running fake programs, and recorded settings, all joined in one AppContext. The fake delay
 * tester script reads a delay for each remark from the files that setDelay writes. It leaves marks
 * in the "hung" and "overlaps" files, which hungTesters and overlappingTests read back. open
 * creates and starts a ServerLocationState with short timings and sends its requests into events,
 * and answerWithServers queues the getWServers answer. The constructor registers the programs and
 * presets the account keys, so they are already in place when open starts a screen.
 */
#include "server_list_fixture.h"

#include "isolated_engine.h"
#include "screen_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace screentest {

namespace {

// Answers with the stored delay for the link's remark; marks a run that starts while another runs.
// A tester told to hang leaves its process id in "hung" and never answers.
const QString kTester = QStringLiteral(R"(remark=${4##*#}
answer=$(cat "$FAKE_STATE/delay-$remark" 2>/dev/null)
if [ "$answer" = hang ]; then echo $$ >> "$FAKE_STATE/hung"; exec sleep 30; fi
if [ -e "$FAKE_STATE/running" ]; then echo x >> "$FAKE_STATE/overlaps"; fi
touch "$FAKE_STATE/running"
sleep 0.05
rm -f "$FAKE_STATE/running"
if [ -n "$answer" ]; then echo "Real Delay: ${answer}ms"; else echo "no delay here"; fi
)");

} // namespace

// The name is built from the id, so serverItem("7", ...) gives the name "server 7". The default
// status "true" and permium "Pro" are the values the visibility rules show for the Pro plan preset
// below.
nlohmann::ordered_json serverItem(const std::string& id, const std::string& oprator, const std::string& link,
                                  const std::string& permium, const std::string& status) {
    return {{"id", id},     {"name", "server " + id}, {"src", ""},        {"locations", "here"}, {"title", "t"},
            {"link", link}, {"oprator", oprator},     {"status", status}, {"permium", permium}};
}

// Only the part after '#' differs between links. The tester script keeps what follows the last '#'
// of its fourth argument, so a link made with testLink("fast") is answered from the file
// delay-fast.
std::string testLink(const std::string& remark) {
    return "vless://0f3c8a52-6d1e-4b7a-9c24-58e1b7d90a36@127.0.0.1:9?encryption=none&security=none&type=tcp#" +
           remark;
}

// Members are initialised in declaration order. So programs exists before providers is built over
// it, and providers exists before context takes its address.
ServerListFixture::ServerListFixture()
    : providers(testsupport::engineOn(programs)),
      context(zelvan::AppServices{.settings = &settings.settings(), .backend = &api, .providers = &providers}) {
    // The delay tester runs the script above, tallyvex is registered without a script, and the
    // four tools are added through addTool.
    programs.addApplicationProgram(QStringLiteral("xray-knife"), kTester);
    programs.addApplicationProgram(QStringLiteral("tallyvex"));
    for (const char* tool : {"reg", "netsh", "setx", "powershell"})
        programs.addTool(QString::fromLatin1(tool));
    // These presets put the account on the Pro plan, so serverItem's default permium is shown,
    // with oprator mci.
    settings.preset(QStringLiteral("username"), QStringLiteral("ali"));
    settings.preset(QStringLiteral("pro"), QStringLiteral("Pro"));
    settings.preset(QStringLiteral("oprator"), QStringLiteral("mci"));
}

std::unique_ptr<zelvan::ServerLocationState> ServerListFixture::open() {
    auto state = std::make_unique<zelvan::ServerLocationState>(&context);
    // The limits are short to keep tests quick. A tester told to hang sleeps 30 s, which far
    // outlasts the 2 s delayLimit.
    state->setTimings({.requestLimit = std::chrono::seconds(3),
                       .delayLimit = std::chrono::seconds(2),
                       .speedTestPause = std::chrono::milliseconds(50),
                       .offlineToast = std::chrono::milliseconds(50)});
    // The extra lambdas use the state as their context object, so Qt disconnects them when the
    // state is destroyed and they never run after it.
    recordRequests(*state, events);
    QObject::connect(
        state.get(), &zelvan::ScreenState::overlayToastRequested, state.get(),
        [this](const QString& text, int) { events.push_back("overlay toast: " + text.toStdString()); });
    QObject::connect(state.get(), &zelvan::ScreenState::popRequested, state.get(),
                     [this] { events.push_back("pop"); });
    // Starting comes last so that requests made during start are already recorded.
    state->start();
    return state;
}

// The answer is written without a newline. The script compares it whole with "hang", so
// setDelay("a", "hang") makes that tester record its pid and sleep.
void ServerListFixture::setDelay(const std::string& remark, const std::string& answer) {
    QFile file(programs.stateFile(QStringLiteral("delay-") + QString::fromStdString(remark)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(answer));
}

std::vector<std::string> ServerListFixture::rowNames(zelvan::ServerLocationState& state) const {
    std::vector<std::string> names;
    for (int i = 0; i < state.servers()->count(); ++i)
        names.push_back(state.servers()->rowAt(i).record.name);
    return names;
}

// -2 marks a row with no ping, because -1 and other negatives are real stored values that the
// model treats as unreachable.
std::vector<long long> ServerListFixture::rowDelays(zelvan::ServerLocationState& state) const {
    std::vector<long long> delays;
    for (int i = 0; i < state.servers()->count(); ++i)
        delays.push_back(state.servers()->rowAt(i).record.ping.value_or(-2));
    return delays;
}

// A missing file means no tester hung and gives an empty list. Otherwise each line the script
// appended is one pid.
QStringList ServerListFixture::hungTesters() const {
    QFile file(programs.stateFile(QStringLiteral("hung")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
}

// Each x is a run that found another run's "running" marker. The result is 0 when the file was
// never created.
int ServerListFixture::overlappingTests() const {
    QFile file(programs.stateFile(QStringLiteral("overlaps")));
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('x')) : 0;
}

void ServerListFixture::answerWithServers(const nlohmann::ordered_json& confs) {
    // A braced list of one item is that item itself, not a list of it.
    const nlohmann::ordered_json list = confs.is_array() ? confs : nlohmann::ordered_json::array({confs});
    // The servers are wrapped in a success answer, the shape from which visibleServers reads
    // confs.
    backend.enqueueFor(QStringLiteral("getWServers"),
                       testsupport::jsonReply({{"result", "success"}, {"confs", list}}));
}

} // namespace screentest
