#include "components/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora::components {

bool QtTranslations::install() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_bg" names the catalogue that loads qtbase_bg and the other modules' texts.
    if (!translator->load(QLocale(QLocale::Bulgarian, QLocale::Bulgaria), "qt", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace velmora::components
