/*
 * Tries each Qt catalogue in turn, installs those that load, and sorts the names into loaded and
 * missing for the caller.
 */
#include "app/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jhc {

QtTranslationsLoad LoadChineseQtTranslations(QCoreApplication& app) {
  QtTranslationsLoad load;
  load.folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Dates and numbers Qt writes itself follow the same language.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
    // A translator must outlive its installation, so the application is its parent; one that fails
    // to load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLatin1String(catalogue), load.folder)) {
      QCoreApplication::installTranslator(translator);
      load.loaded << QLatin1String(catalogue);
    } else {
      delete translator;
      load.missing << QLatin1String(catalogue);
    }
  }
  return load;
}

}  // namespace jhc
