/*
 * Registers the bundled regular and bold font files and makes their family stand for "sans"; if
 * neither loads, it warns and leaves "sans" unmapped.
 */
#include "ui/interface_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace zelvan {

void installInterfaceFont() {
    QString family;
    for (const char* file : {":/fonts/ui-regular.ttf", ":/fonts/ui-bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        // The first file that loads names the family; a negative id means that file failed and is
        // skipped.
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (family.isEmpty()) {
        qWarning("The bundled interface font could not be loaded; text falls back to the system font");
        return;
    }
    QFont::insertSubstitution(QStringLiteral("sans"), family);
}

} // namespace zelvan
