/*
 * A loopback HTTP backend whose replies are picked per request from queues filled by the test. The
 * constructor starts a devbackend::HttpServer on a free port and hands it answer() as its handler.
 * answer() records each request, then picks a reply: the route's own queue first, then the route's
 * standing reply, then the common queue, then the common standing reply. The lookups and
 * waitForRequests all read that one record, which only clearRequests empties.
 */
#include "fake_backend.h"

#include "run_task.h"

#include <gtest/gtest.h>

namespace testsupport {

// The body is dumped compactly, and the content type carries a charset, unlike enqueueRaw's.
HttpResponse jsonReply(const nlohmann::ordered_json& body, int status) {
    return HttpResponse{.status = status,
                        .contentType = "application/json; charset=utf-8",
                        .body = QByteArray::fromStdString(body.dump())};
}

// Port 0 lets the system pick a free port. The handler captures this, so the backend must outlive
// every request the server delivers. EXPECT_TRUE does not abort, so after a failed listen the
// object still exists and its later waits simply time out.
FakeBackend::FakeBackend()
    : m_server(std::make_unique<devbackend::HttpServer>([this](const HttpRequest& r) { return answer(r); })),
      m_standing(jsonReply(nlohmann::ordered_json::object())) {
    EXPECT_TRUE(m_server->listen(0)) << "scripted backend cannot listen: "
                                     << m_server->errorString().toStdString();
}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::baseUrl() const {
    return m_server->baseUrl();
}

void FakeBackend::enqueue(HttpResponse response) {
    m_queue.push_back(std::move(response));
}

void FakeBackend::enqueueJson(const nlohmann::ordered_json& body, int status, std::chrono::milliseconds delay) {
    HttpResponse response = jsonReply(body, status);
    response.delay = delay;
    enqueue(std::move(response));
}

void FakeBackend::enqueueRaw(int status, QByteArray body) {
    enqueue(HttpResponse{.status = status, .contentType = "application/json", .body = std::move(body)});
}

void FakeBackend::setStandingReply(HttpResponse response) {
    m_standing = std::move(response);
}

const QList<HttpRequest>& FakeBackend::requests() const {
    return m_requests;
}

// index must fall within requests(), which clearRequests resets to empty.
QList<std::pair<QString, QString>> FakeBackend::formFields(qsizetype index) const {
    return devbackend::decodeForm(m_requests.at(index).body);
}

// Counts every request since the last clearRequests, of any route, and returns spinUntil's result
// for the limit.
bool FakeBackend::waitForRequests(qsizetype count, std::chrono::milliseconds limit) {
    return spinUntil([this, count] { return m_requests.size() >= count; }, limit);
}

void FakeBackend::enqueueFor(const QString& route, HttpResponse response) {
    m_routeQueues[route].push_back(std::move(response));
}

void FakeBackend::setStandingReplyFor(const QString& route, HttpResponse response) {
    m_routeStanding[route] = std::move(response);
}

// Any method other than POST gets the "GET " prefix, e.g. a GET of "/json/" is "GET /json/". A
// POST takes the value of its first "method" field, and one without any gets "", which is then a
// route like any other.
QString FakeBackend::routeOf(const HttpRequest& request) {
    if (request.method != "POST")
        return QStringLiteral("GET ") + QString::fromUtf8(request.target);
    for (const auto& [name, value] : devbackend::decodeForm(request.body)) {
        if (name == QLatin1String("method"))
            return value;
    }
    return QString();
}

QList<HttpRequest> FakeBackend::requestsFor(const QString& route) const {
    QList<HttpRequest> matching;
    for (const HttpRequest& request : m_requests) {
        if (routeOf(request) == route)
            matching.append(request);
    }
    return matching;
}

// The request is stored before a reply is chosen, so it counts even when the reply is delayed.
// Queued replies are moved out and used once; standing replies are copied and serve any number of
// requests. find() adds no empty entries to either map.
HttpResponse FakeBackend::answer(const HttpRequest& request) {
    m_requests.append(request);
    const QString route = routeOf(request);
    if (auto queued = m_routeQueues.find(route); queued != m_routeQueues.end() && !queued->second.empty()) {
        HttpResponse next = std::move(queued->second.front());
        queued->second.pop_front();
        return next;
    }
    if (auto standing = m_routeStanding.find(route); standing != m_routeStanding.end())
        return standing->second;
    if (m_queue.empty())
        return m_standing;
    HttpResponse next = std::move(m_queue.front());
    m_queue.pop_front();
    return next;
}

} // namespace testsupport
