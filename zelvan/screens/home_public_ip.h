#pragma once

#include "helpers/ip_details.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppContext;

/// The machine's public address on the home screen, from the plain-HTTP geo-IP service: asked when the
/// screen starts, after every connect, disconnect and forced stop, and when the screen goes.
class HomePublicIp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")
    Q_PROPERTY(QString query READ query NOTIFY ipDetailsChanged)

public:
    explicit HomePublicIp(AppContext& context, QObject* parent = nullptr);

    const IPDetails& ipDetails() const { return m_ipDetails; }
    QString query() const { return m_ipDetails.query; }

    /// GET "/json/" directly; each answer that is a JSON object replaces the details whole, in the order
    /// the answers arrive. Every failure is logged and keeps the previous details. Callers never wait.
    QCoro::Task<void> getisp();

    /// The body as text by the charset the Content-Type names (UTF-8, ISO-8859-1, US-ASCII); ISO-8859-1
    /// when it names none or another.
    static QString decodeBody(const QByteArray& contentType, const QByteArray& body);

signals:
    void ipDetailsChanged();

private:
    AppContext& m_context;
    IPDetails m_ipDetails = IPDetails::placeholder();
};

} // namespace zelvan
