#pragma once

#include <QByteArray>
#include <QColor>

namespace devbackend {

/// A round PNG badge of `size` pixels: a filled circle with a plain mark, drawn without fonts so it
/// works in a program without a windowing system.
enum class BadgeMark { Cross, Dash, Bolt };
QByteArray drawBadgePng(int size, QColor fill, BadgeMark mark);

} // namespace devbackend
