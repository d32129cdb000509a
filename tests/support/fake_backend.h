#pragma once

#include "http_server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace testsupport {

using devbackend::HttpRequest;
using devbackend::HttpResponse;

/// A scripted service backend on 127.0.0.1 for the client's tests: it records every request as it
/// arrived and answers with the scripted replies in order, then with the standing reply.
///
/// Replies can also be scripted per route, for screens that send several requests at once: a POST's route
/// is its form field "method" ("data", "delete", ...), a GET's route is "GET " and its target
/// ("GET /json/", "GET /api_get.php?method=news"). A request whose route has replies of its own (queued or
/// standing) takes them; any other takes the common queue and standing reply.
class FakeBackend {
public:
    /// Listens on a free port of 127.0.0.1; a test fails at once when that is impossible.
    FakeBackend();
    ~FakeBackend();

    /// "http://127.0.0.1:<port>", the base address the client is pointed at.
    QString baseUrl() const;

    /// Queues one reply for the next request that has none queued before it.
    void enqueue(HttpResponse response);
    void enqueueJson(const nlohmann::ordered_json& body, int status = 200,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void enqueueRaw(int status, QByteArray body);
    /// The reply used once the queue is empty (at first: status 200 with an empty JSON object).
    void setStandingReply(HttpResponse response);

    /// Queues one reply for the next request of `route`.
    void enqueueFor(const QString& route, HttpResponse response);
    /// The reply of `route` once its own queue is empty.
    void setStandingReplyFor(const QString& route, HttpResponse response);
    /// The route of a request as this backend sees it.
    static QString routeOf(const HttpRequest& request);
    /// The requests of one route, in arrival order.
    QList<HttpRequest> requestsFor(const QString& route) const;

    const QList<HttpRequest>& requests() const;
    /// Forgets the requests received so far (the script stays).
    void clearRequests() { m_requests.clear(); }
    /// The form fields of request `index`, decoded, in the order sent.
    QList<std::pair<QString, QString>> formFields(qsizetype index) const;
    /// Runs the event loop until at least `count` requests have arrived.
    bool waitForRequests(qsizetype count, std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    HttpResponse answer(const HttpRequest& request);

    std::unique_ptr<devbackend::HttpServer> m_server;
    QList<HttpRequest> m_requests;
    std::deque<HttpResponse> m_queue;
    HttpResponse m_standing;
    std::map<QString, std::deque<HttpResponse>> m_routeQueues;
    std::map<QString, HttpResponse> m_routeStanding;
};

/// A reply holding `body` as JSON text with status `status`.
HttpResponse jsonReply(const nlohmann::ordered_json& body, int status = 200);

} // namespace testsupport
