#pragma once
// Qt's own texts (file dialogs, the context menu of every text box, the web
// engine's menus) in Chinese, whatever the environment's language: every
// text of the program's own is Chinese. The catalogues come from Qt's
// translations folder (Debian's qt6-translations-l10n).
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace jhc {

struct QtTranslationsLoad {
  QStringList loaded;   // the catalogues installed, e.g. "qtbase_zh_CN"
  QStringList missing;  // those not found in folder
  QString folder;       // where they were looked for
};

// Installs the simplified-Chinese catalogues of Qt into the application
// (which keeps them) and makes zh_CN the default locale.
QtTranslationsLoad LoadChineseQtTranslations(QCoreApplication& app);

}  // namespace jhc
