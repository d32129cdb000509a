#pragma once

#include <QIcon>

namespace zelvan {

/// The application's icon, drawn at start-up (the brand blue disc with a white "Z") so that the tray
/// entry is never empty: a tray entry without an icon is invisible on Windows.
QIcon applicationIcon();

} // namespace zelvan
