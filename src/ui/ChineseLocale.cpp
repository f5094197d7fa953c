#include "ui/ChineseLocale.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace bramblet {
namespace {

// Qt's Chinese catalogue has no entries for the file types that the file dialogs show in
// their type column ("Folder" for every folder); this fills that gap and nothing else.
class ToolkitGaps : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        static const QHash<QByteArray, QString> fileTypes = {
            {"Drive", QStringLiteral("驱动器")},       {"File", QStringLiteral("文件")},
            {"File Folder", QStringLiteral("文件夹")}, {"Folder", QStringLiteral("文件夹")},
            {"Alias", QStringLiteral("替身")},         {"Shortcut", QStringLiteral("快捷方式")},
            {"Unknown", QStringLiteral("未知")}};
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return fileTypes.value(QByteArray(sourceText));
    }
};

} // namespace

bool installChineseLocale(QCoreApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Installed first, so that Qt's own catalogue (installed last) is asked first.
    QCoreApplication::installTranslator(new ToolkitGaps(&app));
    // Owned by the application so it lives as long as the widgets that use it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace bramblet
