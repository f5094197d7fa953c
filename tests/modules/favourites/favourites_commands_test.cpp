// Every import and export of the favourites, run headless through the real program's test
// driver (--test-command), against the files of other programs (the fixtures) and against the
// program's own files read back by a later run.

#include "support/ProgramEnvironment.h"
#include "data/TextCodec.h"
#include "support/TempDir.h"

#include <QDir>
#include <QtTest>

using bramblet::gbkToUtf8;
using bramblet::utf8ToGbk;
using bramblet::test::ProgramRun;
using bramblet::test::runProgram;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

const QString kProgram = QStringLiteral(BRAMBLET_BINARY);
const QString kFixtures = QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/");

} // namespace

class FavouritesCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;

    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }

    /// Runs one test command in the home of this test; the messages and questions it showed
    /// (the file and folder dialogs left out).
    QStringList run(const QString& command, const QString& answerPath = {}, bool answerYes = false) {
        const ProgramRun child = runProgram(
            kProgram, {"--home", path("home"), "--test-command", command}, QString::fromStdString(m_dir->path()),
            {{"BRAMBLET_TEST_PATH", answerPath}, {"BRAMBLET_TEST_ASK", answerYes ? "yes" : "no"}}, 30000);
        if (!child.finished)
            qFatal("the program did not end");
        const QString& out = child.output;
        if (!out.contains("TEST-COMMAND-DONE") && !out.contains("TEST-COMMAND-REFUSED"))
            qWarning().noquote() << command << "\n" << out << child.errors;
        QStringList shown;
        for (const QString& line : out.split('\n'))
            if (line.startsWith("UI message|") || line.startsWith("UI ask|"))
                shown << line.mid(3);
        return shown;
    }

    std::string gbkFile(const QString& name) { return gbkToUtf8(readAll(path(name).toStdString())); }

private slots:
    void init() {
        m_dir = std::make_unique<TempDir>();
        QDir().mkpath(path("runtime"));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void textAndWorkbookFiles() {
        // A text file of another program: a new group, CR LF, GBK, one line without an address.
        writeAll(path("in.txt").toStdString(),
                 utf8ToGbk("分类目录;子目录;名称;网址;备注;图片号;\r\n"
                           "学习;;清华大学;http://www.tsinghua.edu.cn/;高校;5;\r\n"
                           "学习;;缺网址;;;1;\r\n"
                           "综合;;新浪;http://www.sina.com.cn/;新闻;3;"));
        QCOMPARE(run("favourites-import-text", path("in.txt")),
                 QStringList{"message||导入完毕！\\n第 3 行缺少分组、名称或网址，没有导入。"});

        QCOMPARE(run("favourites-export-text-group:学习", path("group.txt")),
                 QStringList{"message||导出成功！"});
        QCOMPARE(gbkFile("group.txt"), std::string("分类目录;子目录;名称;网址;备注;图片号;\r\n学习;;清华大学;"
                                                   "http://www.tsinghua.edu.cn/;高校;5;"));
        QCOMPARE(run("favourites-export-text-address:综合:新浪", path("one.txt")),
                 QStringList{"message||导出成功！"});
        QCOMPARE(gbkFile("one.txt"),
                 std::string(
                     "分类目录;子目录;名称;网址;备注;图片号;\r\n综合;;新浪;http://www.sina.com.cn/;新闻;3;"));
        // Nothing selected where an address must be: refused, nothing written.
        QCOMPARE(run("favourites-export-text-address:综合", path("none.txt")),
                 QStringList{"message||请选定一条记录！"});
        QVERIFY(!QFile::exists(path("none.txt")));

        // The workbook of python3-xlwt, then ours read back into the program.
        QVERIFY(run("favourites-import-workbook", kFixtures + "favourites.xls")
                    .value(0)
                    .startsWith("message||导入完毕！"));
        QCOMPARE(run("favourites-export-workbook-group:学习", path("group.xlsx")),
                 QStringList{"message||导出成功！"});
        QCOMPARE(run("favourites-export-workbook-address:综合:新浪", path("one.xlsx")),
                 QStringList{"message||导出成功！"});
        QVERIFY(QFileInfo(path("one.xlsx")).size() > 0);
        QCOMPARE(run("favourites-import-workbook", path("group.xlsx")), QStringList{"message||导入完毕！"});
        run("favourites-export-text-group:学习", path("twice.txt"));
        QCOMPARE(gbkFile("twice.txt"), std::string("分类目录;子目录;名称;网址;备注;图片号;\r\n"
                                                   "学习;;清华大学;http://www.tsinghua.edu.cn/;高校;5;\r\n"
                                                   "学习;;清华大学;http://www.tsinghua.edu.cn/;高校;5;"));
    }

    void shortcutFilesAndTheFavoritesFolder() {
        writeAll(
            path("in.txt").toStdString(),
            utf8ToGbk("分类目录;子目录;名称;网址;备注;图片号;\r\n综合;;新浪;http://www.sina.com.cn/;;1;\r\n"
                      "综合;;搜狐;http://www.sohu.com/;;1;"));
        run("favourites-import-text", path("in.txt"));

        // A folder of shortcut files, into 下载 (the question answered yes).
        QCOMPARE(run("favourites-export-folder-group:综合", path("links")),
                 QStringList{"message||导出完毕！"});
        QVERIFY(readAll(path("links/新浪.url").toStdString())
                    .starts_with("[InternetShortcut]\r\nURL=http://www.sina.com.cn/\r\n"));
        writeAll(path("links/坏的.url").toStdString(), "[InternetShortcut]\r\nIconIndex=0\r\n");
        QCOMPARE(run("favourites-import-folder:下载", path("links"), true),
                 (QStringList{"ask|提示|共找到3个可供导入的网站。\\n点击“是”导入到数据库中，点击“否”返回。",
                              "message|成功|共导入：2个地址。"})); // the file without URL= skipped
        QCOMPARE(run("favourites-import-folder:杂志", path("links"), false).size(), 1); // answered no
        run("favourites-export-text-group:下载", path("down.txt"));
        QCOMPARE(gbkFile("down.txt"), std::string("分类目录;子目录;名称;网址;备注;图片号;\r\n"
                                                  "下载;;搜狐;http://www.sohu.com/;;1;\r\n"
                                                  "下载;;新浪;http://www.sina.com.cn/;;1;"));
        QCOMPARE(run("favourites-export-folder-address:综合:搜狐", path("one")),
                 QStringList{"message||导出成功！"});
        QVERIFY(QFile::exists(path("one/搜狐.url")));

        // The favourites folder of the program's home.
        QCOMPARE(run("favourites-export-favorites-address:综合:新浪"), QStringList{"message||导出成功！"});
        QCOMPARE(run("favourites-export-favorites-group:综合"), QStringList{"message||导出完毕！"});
        QCOMPARE(QDir(path("home/Favorites")).entryList(QDir::Files), (QStringList{"搜狐.url", "新浪.url"}));
        QCOMPARE(run("favourites-export-favorites-group:杂志"), QStringList{"message||本组没有记录！"});
        QCOMPARE(run("favourites-import-favorites:杂志", {}, true).value(1),
                 QString("message|成功|共导入：2个地址。"));
        // Without a node the commands that need one are not run at all.
        QVERIFY(run("favourites-import-favorites").isEmpty());
    }

    void browserBookmarks() {
        QCOMPARE(run("favourites-import-bookmarks:" + kFixtures + "places.sqlite"),
                 QStringList{"message|导入书签|共导入：6个地址，新建5个分组。"});
        QCOMPARE(run("favourites-import-bookmarks", kFixtures + "Bookmarks"),
                 QStringList{"message|导入书签|共导入：4个地址，新建4个分组。"});
        writeAll(path("broken.json").toStdString(), "{\"roots\": {\"bookmark_bar\": [");
        QVERIFY(run("favourites-import-bookmarks", path("broken.json"))
                    .value(0)
                    .startsWith("message|导入书签|该书签文件不是有效的 JSON 文件"));

        QCOMPARE(run("favourites-export-bookmarks", path("all.html")), QStringList{"message||导出成功！"});
        const std::string html = readAll(path("all.html").toStdString());
        QVERIFY(html.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
        QVERIFY(html.find("<H3") != std::string::npos);
        // The exported file imports again: the same addresses, the groups now there already.
        const QString again = run("favourites-import-bookmarks", path("all.html")).value(0);
        QVERIFY2(again.startsWith("message|导入书签|共导入：") && again.endsWith("新建0个分组。"),
                 qPrintable(again));
    }
};

QTEST_GUILESS_MAIN(FavouritesCommandsTest)
#include "favourites_commands_test.moc"
