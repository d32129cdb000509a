/*
 * Holds the window size for QML and emits the one signal that all four properties share on each
 * real change, so both factors refresh together.
 */
#include "app/sizing.h"

namespace zelvan {

Sizing::Sizing(QObject* parent) : QObject(parent) {}

void Sizing::setWindowWidth(qreal width) {
    if (qFuzzyCompare(width, m_windowWidth))
        return;
    m_windowWidth = width;
    emit changed();
}

void Sizing::setWindowHeight(qreal height) {
    if (qFuzzyCompare(height, m_windowHeight))
        return;
    m_windowHeight = height;
    emit changed();
}

} // namespace zelvan
