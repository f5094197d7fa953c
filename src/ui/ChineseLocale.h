#pragma once
// Makes the toolkit's own texts (dialog buttons, file-dialog labels, context menus)
// Chinese, as every text the program shows must be.

class QCoreApplication;

namespace bramblet {

/// Sets the default locale to zh_CN and installs Qt's Chinese translations when they
/// are installed (Debian: qt6-translations-l10n). Returns whether they were found.
bool installChineseLocale(QCoreApplication& app);

} // namespace bramblet
