#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

/// Screen-relative sizing against a design surface of 400 by 400: n design units are n times the
/// window's width (or height) over 400. Text sizes follow the width. The root keeps `windowWidth` and
/// `windowHeight` in step with the window; views write `Sizing.widthFactor * n` (also for text sizes) and
/// `Sizing.heightFactor * n`, so their bindings follow the window.
class Sizing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY changed)
    Q_PROPERTY(qreal widthFactor READ widthFactor NOTIFY changed)
    Q_PROPERTY(qreal heightFactor READ heightFactor NOTIFY changed)

public:
    static constexpr qreal kDesignSize = 400.0;

    explicit Sizing(QObject* parent = nullptr);

    qreal windowWidth() const { return m_windowWidth; }
    qreal windowHeight() const { return m_windowHeight; }
    void setWindowWidth(qreal width);
    void setWindowHeight(qreal height);
    qreal widthFactor() const { return m_windowWidth / kDesignSize; }
    qreal heightFactor() const { return m_windowHeight / kDesignSize; }

signals:
    void changed();

private:
    qreal m_windowWidth = 450;
    qreal m_windowHeight = 650;
};

} // namespace zelvan
