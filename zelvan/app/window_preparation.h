#pragma once

#include <QCoroTask>
#include <QSize>

namespace zelvan {

class WindowManager;

inline constexpr QSize kWindowStartSize{450, 650};
inline constexpr QSize kWindowMinimumSize{450, 650};
inline constexpr QSize kWindowMaximumSize{500, 700};

/// Prepares the window once it is ready to show: out of full screen, maximised or minimised state, to
/// 450 by 650 between 450 by 650 and 500 by 700, then a normal title bar without window buttons,
/// resizable, not maximizable, shown and active. Neither centres the window nor sets its title.
QCoro::Task<void> prepareWindow(WindowManager& windowManager);

} // namespace zelvan
