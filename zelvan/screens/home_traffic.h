#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppContext;

/// The home screen's traffic view: the latest status sample of the status provider, formatted for the
/// traffic panel (download, upload, duration) and as whole megabytes for the usage report.
class HomeTraffic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")

public:
    explicit HomeTraffic(AppContext& context, QObject* parent = nullptr);

private:
    AppContext& m_context;
};

} // namespace zelvan
