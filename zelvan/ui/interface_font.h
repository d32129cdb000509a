#pragma once

namespace zelvan {

/// Registers the bundled font files and makes the family name "sans", which every view uses, stand for
/// them. Needs the application object.
void installInterfaceFont();

} // namespace zelvan
