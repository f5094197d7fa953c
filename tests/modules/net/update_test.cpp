// The update check against an update server on loopback: the list, the texts, signed files
// fetched beside their targets and put in place only when all are sound, the hand-off, and
// every way it can go wrong. The tests sign with a key pair of their own.

#include "FakeServers.h"
#include "modules/net/Signature.h"
#include "modules/net/UpdateCheck.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sodium.h>

namespace bramblet::net {
namespace {

using test::FakeAnswer;
using test::FakeHttpServer;
using test::httpResponse;
using test::u;
using test::waitUntil;

struct KeyPair {
    KeyPair() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
    QString publicBase64() const {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64());
    }
    QByteArray sign(const QByteArray& message) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()), secretKey);
        return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

// Each case is parsed on its own, and only accepted lists have their fields checked. The cases
// show what parsing tolerates: a UTF-8 BOM, blanks around fields, CRLF, empty fields and a
// trailing semicolon. A version with no files is still a valid list. An empty body, a blank body,
// an HTML page and a version with a leading letter are all rejected.
TEST(UpdateList, FieldsVersionAndFileNames) {
    struct Case {
        const char* body;
        bool ok;
        double version;
        QStringList files;
    };
    const Case cases[] = {
        {"1.6;bramblet.zip", true, 1.6, {"bramblet.zip"}},
        {"1.7;bramblet.zip;help.chm;", true, 1.7, {"bramblet.zip", "help.chm"}},
        {"\xEF\xBB\xBF 1.7 ; bramblet.zip ;;help.chm\r\n", true, 1.7, {"bramblet.zip", "help.chm"}},
        {"1.8", true, 1.8, {}},
        {"", false, 0, {}},
        {" \r\n", false, 0, {}},
        {"<html>404</html>", false, 0, {}},
        {"V1.7;bramblet.zip", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::optional<UpdateList> list = parseUpdateList(c.body);
        ASSERT_EQ(list.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(list->version, c.version);
        EXPECT_EQ(list->files, c.files);
    }
    // An empty local name means the listed file is refused. The program archive maps to
    // "bramblettmp" regardless of case, and help.chm keeps its name. The update-tool archive, any
    // name with a path part, ".." and a dot-file are all refused.
    const std::pair<const char*, const char*> names[] = {
        {"bramblet.zip", "bramblettmp"}, {"Bramblet.ZIP", "bramblettmp"}, {"help.chm", "help.chm"},
        {"brambletupdate.zip", ""},      {"../evil", ""},                  {"a/b.txt", ""},
        {"..", ""},                      {".bashrc", ""},
    };
    for (const auto& [listed, local] : names)
        EXPECT_EQ(localFileName(u(listed)), u(local)) << listed;
    // The offer text counts the listed files, here two, and puts the running version V1.6 beside
    // the listed V1.7.
    EXPECT_EQ(offerText(*parseUpdateList("1.7;bramblet.zip;help.chm;")),
              u("当前版本号是：V1.6  目前最新版本是：V1.7\n\n共2个文件需要更新。\n\n点击确定按钮在线升级，取消按钮不更新。"));
    // Worked numbers: 12800 bytes is 12.5KB and shows as 13KB, and 307200 bytes shows as 300KB.
    // The rate 150.4 shows as 150KB/S, and 4.1666 shows as 4%.
    EXPECT_EQ(progressText({12800, 307200, 4.1666, 150.4}), u("13KB/300KB  150KB/S  4%"));
}

/// An update server: the list and the files (each with its signature) by name.
class UpdateServer {
public:
    // Files may be given here or added later through serve() and by direct edits to m_files.
    explicit UpdateServer(QMap<QString, QByteArray> files) : m_files(std::move(files)) {}
    // Maps a file name to its body. A name is served only under the /brambletupdata/ path.
    QMap<QString, QByteArray> m_files;
    // Maps a name to an answer that overrides m_files for that name, whatever the path. Tests use
    // it to spoil or pace a single download.
    QMap<QString, FakeAnswer> m_special;
    // Holds the last path segment of every request in arrival order, including requests that get
    // 404 or a special answer. Tests compare it to learn what the session asked for and in which
    // order.
    QStringList m_asked;
    // The name is the last '/'-section of the request target, so "/brambletupdata/help.chm"
    // becomes "help.chm".
    FakeHttpServer server{[this](const QByteArray& request) {
        const QByteArray line = test::requestLine(request);
        const QString path = QString::fromUtf8(line.split(' ').value(1));
        const QString name = path.section(QLatin1Char('/'), -1);
        m_asked << name;
        if (m_special.contains(name))
            return m_special.value(name);
        // An unknown name, or a known name asked for outside the update directory, gets a 404.
        if (!path.startsWith(QStringLiteral("/brambletupdata/")) || !m_files.contains(name))
            return FakeAnswer{httpResponse("not found", "text/plain", -2, "404 Not Found")};
        return FakeAnswer{httpResponse(m_files.value(name), "application/octet-stream")};
    }};
};

class UpdateTest : public ::testing::Test {
protected:
    // The program directory is the temp dir, holding an old executable and an old help.chm. Tests
    // compare those contents and the file listing to see whether anything was replaced or left
    // behind.
    void SetUp() override {
        m_program = QString::fromStdString(m_dir.path());
        m_executable = m_program + QStringLiteral("/bramblet");
        test::writeAll(m_executable.toStdString(), "old program");
        test::writeAll(m_dir.file("help.chm"), "old help");
    }
    /// Serves the list and signed files; `sign` false leaves a file's signature out.
    void serve(UpdateServer& s, const QByteArray& list, const QMap<QString, QByteArray>& files) {
        // The list is always served as uplist.txt, which is the first thing the session requests.
        s.m_files.insert(QStringLiteral("uplist.txt"), list);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            s.m_files.insert(it.key(), it.value());
            // Each file gets a "<name>.sig" signed with the fixture's own key. The failure tests
            // replace or remove that entry afterwards to spoil it.
            s.m_files.insert(it.key() + QStringLiteral(".sig"), m_keys.sign(it.value()));
        }
    }
    // The session trusts only the fixture's public key. Its environment callbacks and signals all
    // write into fixture fields, so tests observe hand-off, restart and instance handling without
    // starting anything.
    std::unique_ptr<UpdateSession> session(const QString& host) {
        NetSettings s = NetSettings::defaults();
        s.updateHost = host;
        s.releaseKey = m_keys.publicBase64();
        UpdateEnvironment env;
        env.programDir = m_program;
        env.executablePath = m_executable;
        // m_writable is read at call time, so a test can flip it before opening a session.
        env.canReplaceProgram = [this] { return m_writable; };
        // Each start attempt is recorded as program plus arguments, and its success follows
        // m_startWorks.
        env.startDetached = [this](const QString& program, const QStringList& args) {
            m_started << (QStringList{program} + args);
            return m_startWorks;
        };
        env.releaseInstance = [this] { m_instance << QStringLiteral("release"); };
        env.reclaimInstance = [this] { m_instance << QStringLiteral("reclaim"); };
        auto session = std::make_unique<UpdateSession>(s, env);
        QObject::connect(session.get(), &UpdateSession::handedOff, [this] { ++m_handedOff; });
        QObject::connect(session.get(), &UpdateSession::closeRequested, [this] { ++m_closed; });
        QObject::connect(session.get(), &UpdateSession::hideRequested, [this] { ++m_hidden; });
        QObject::connect(session.get(), &UpdateSession::warning,
                         [this](const QString& title, const QString& text) { m_warnings << title + "|" + text; });
        return session;
    }
    /// Opens and waits for the check's answer.
    void openAndWait(UpdateSession& s) {
        // The wait ends when the message leaves the connecting text, whichever answer arrived.
        s.open();
        ASSERT_TRUE(waitUntil([&] { return s.view().message != u("正在连接服务器，请稍候……"); }));
    }
    void confirmAndWait(UpdateSession& s) {
        s.confirm();
        // The wait stops on any end state: a hand-off, a download failure, a replace failure, or
        // the restarting message that follows a failed start.
        ASSERT_TRUE(waitUntil([&] {
            const QString m = s.view().message;
            return m_handedOff > 0 || m.startsWith(u("下载新版本失败")) || m.startsWith(u("替换Bramblet")) ||
                   m == u("正在重新启动Bramblet...");
        }));
    }
    QStringList programFiles() const {
        // Hidden files are listed too, so leftover ".part" downloads or temp files would make the
        // comparison fail.
        return QDir(m_program).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    std::string file(const char* name) const { return test::readAll(m_dir.file(name)); }

    test::TempDir m_dir;
    KeyPair m_keys;
    QString m_program;
    QString m_executable;
    // When false, the session behaves as if the program cannot be replaced, which is the
    // package-manager case.
    bool m_writable = true;
    bool m_startWorks = true;
    QList<QStringList> m_started;
    // Records "release" and "reclaim" calls in order.
    QStringList m_instance;
    QStringList m_warnings;
    int m_handedOff = 0;
    int m_closed = 0;
    int m_hidden = 0;
};

TEST_F(UpdateTest, UpToDateAndTheMessagesBeforeAnyFile) {
    UpdateServer current({});
    serve(current, "1.6;bramblet.zip", {{"bramblet.zip", "new program"}});
    UpdateServer empty({});
    serve(empty, "", {});
    // A loopback port that refuses connections, used for the unreachable-server case.
    const QString refused = QStringLiteral("127.0.0.1:") + QString::number(test::refusingPort());
    struct Case {
        const char* name;
        QString host;
        const char* message;
        bool confirmVisible;
    };
    const Case cases[] = {
        {"1.6 is up to date", current.server.host(), "目前已经是最新版本，不需要升级。\n\n当前版本号是：V1.6", true},
        {"empty list", empty.server.host(), "校对新版本失败。请以后再试！", false},
        {"server unreachable", refused, "连接Bramblet服务器失败，请以后再试！", false},
        {"no update server", QString(), "没有设置升级服务器，无法检查新版本。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = session(c.host);
        openAndWait(*s);
        EXPECT_EQ(s->view().message, u(c.message));
        EXPECT_EQ(s->view().confirmVisible, c.confirmVisible);
        // None of these answers leaves an update waiting to be confirmed.
        EXPECT_FALSE(s->updatePending());
    }
    // On the up-to-date answer, cancel is hidden and confirm simply closes.
    auto s = session(current.server.host());
    openAndWait(*s);
    EXPECT_FALSE(s->view().cancelVisible);
    s->confirm();
    EXPECT_EQ(m_closed, 1);
    // Every request was for the list, so no signature or file was fetched.
    EXPECT_EQ(current.m_asked.count(), current.m_asked.count("uplist.txt")) << "nothing but the list";
    EXPECT_EQ(test::requestLine(current.server.requests().at(0)), "GET /brambletupdata/uplist.txt HTTP/1.1");
}

TEST_F(UpdateTest, SignedFilesAreFetchedAndHandedOff) {
    UpdateServer server({});
    const QByteArray program(400000, 'P');
    // brambletupdate.zip is counted in the offer and in "3/3", but localFileName refuses it, so it
    // is never requested.
    serve(server, "1.7;bramblet.zip;help.chm;brambletupdate.zip;", {{"bramblet.zip", program}, {"help.chm", "new help"}});
    // These two leftovers, an update-tool file and a half-finished hidden download, must be gone
    // as soon as the check has answered.
    test::writeAll(m_dir.file("BrambletUpdate.exe"), "left over");
    test::writeAll(m_dir.file(".bramblet-update-help.chm.part"), "half");

    auto s = session(server.server.host());
    openAndWait(*s);
    EXPECT_FALSE(QFile::exists(m_program + "/BrambletUpdate.exe"));
    EXPECT_FALSE(QFile::exists(m_program + "/.bramblet-update-help.chm.part"));
    EXPECT_EQ(s->view().message,
              u("当前版本号是：V1.6  目前最新版本是：V1.7\n\n共3个文件需要更新。\n\n点击确定按钮在线升级，取消按钮不更新。"));
    EXPECT_TRUE(s->updatePending());
    EXPECT_TRUE(s->view().confirmVisible);
    EXPECT_TRUE(s->view().cancelVisible);

    QStringList messages;
    QStringList labels;
    // Consecutive repeats are collapsed, so each phase message is recorded once. Progress labels
    // are kept only while they are visible.
    QObject::connect(s.get(), &UpdateSession::changed, [&] {
        if (messages.isEmpty() || messages.last() != s->view().message)
            messages << s->view().message;
        if (s->view().progressLabelVisible)
            labels << s->view().progressLabel;
    });
    confirmAndWait(*s);
    EXPECT_EQ(m_handedOff, 1);
    EXPECT_EQ(messages, (QStringList{u("目前正在下载：bramblet.zip   1/3"), u("目前正在下载：help.chm   2/3"),
                                     u("目前正在下载：brambletupdate.zip   3/3"), u("正在更新升级文件..."),
                                     u("正在重新启动Bramblet...")}));
    EXPECT_EQ(file("bramblettmp"), program.toStdString());
    EXPECT_EQ(file("help.chm"), "new help");
    EXPECT_TRUE(QFileInfo(m_program + "/bramblettmp").isExecutable());
    EXPECT_EQ(programFiles(), (QStringList{"bramblet", "bramblettmp", "help.chm"}));
    // The order shows each signature is fetched before its file. The refused update-tool entry is
    // skipped.
    EXPECT_EQ(server.m_asked, (QStringList{"uplist.txt", "bramblet.zip.sig", "bramblet.zip", "help.chm.sig", "help.chm"}));
    EXPECT_EQ(m_instance, QStringList{"release"});
    ASSERT_EQ(m_started.size(), 1);
    // The new program is started as "bramblettmp copy <current executable>" after the instance is
    // released.
    EXPECT_EQ(m_started[0], (QStringList{m_program + "/bramblettmp", "copy", m_executable}));
    EXPECT_EQ(s->view().progress, 100);
    // Worked number: 400000 bytes / 1024 = 390.6, which shows as 391KB for both the done and total
    // amounts in the final label.
    ASSERT_FALSE(labels.filter(u("391KB/391KB  ")).isEmpty()) << labels.join(u(" | ")).toStdString();
    EXPECT_TRUE(labels.filter(u("391KB/391KB  ")).first().endsWith(u("KB/S  100%")));
}

TEST_F(UpdateTest, AListWithoutTheProgramOnlyReplacesItsFiles) {
    UpdateServer server({});
    serve(server, "1.7;help.chm", {{"help.chm", "new help"}});
    auto s = session(server.server.host());
    openAndWait(*s);
    s->confirm();
    // Without the program archive, the files are replaced in place and the session reports
    // completion instead of restarting.
    ASSERT_TRUE(waitUntil([&] { return s->view().message == u("升级文件已经更新完毕。"); }));
    EXPECT_EQ(file("help.chm"), "new help");
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_TRUE(m_instance.isEmpty());
    // Confirm stays visible after completion, and a second confirm closes the window.
    EXPECT_TRUE(s->view().confirmVisible);
    s->confirm();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(UpdateTest, NothingIsPutInPlaceUnlessEveryFileIsWholeAndSigned) {
    const QByteArray program(100000, 'P');
    struct Case {
        const char* name;
        std::function<void(UpdateServer&)> spoil;
        const char* detail;
    };
    // Only the short-file case adds no detail line. Signature and list-name problems append a line
    // naming the offending file.
    const Case cases[] = {
        {"a short file",
         [&](UpdateServer& s) {
             s.m_special.insert("help.chm", FakeAnswer{httpResponse("new", "application/octet-stream", 5000)});
         },
         ""},
        {"a wrong signature",
         [&](UpdateServer& s) { s.m_files.insert("help.chm.sig", m_keys.sign("something else")); },
         "\n\n文件 help.chm 的签名不对，已把它删除。"},
        {"a signature by another key",
         [&](UpdateServer& s) { s.m_files.insert("help.chm.sig", KeyPair().sign("new help")); },
         "\n\n文件 help.chm 的签名不对，已把它删除。"},
        {"no signature", [&](UpdateServer& s) { s.m_files.remove("help.chm.sig"); },
         "\n\n文件 help.chm 没有签名，没有使用它。"},
        {"a path in the list",
         [&](UpdateServer& s) { s.m_files.insert("uplist.txt", "1.7;bramblet.zip;../help.chm"); },
         "\n\n列表中的文件名 ../help.chm 不能使用。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateServer server({});
        // bramblet.zip stays valid in every case. The test shows that one bad file keeps even the
        // good ones from being put in place.
        serve(server, "1.7;bramblet.zip;help.chm", {{"bramblet.zip", program}, {"help.chm", "new help"}});
        c.spoil(server);
        auto s = session(server.server.host());
        openAndWait(*s);
        confirmAndWait(*s);
        EXPECT_EQ(s->view().message, u("下载新版本失败。请以后再试！") + u(c.detail));
        EXPECT_FALSE(s->view().progressLabelVisible);
        EXPECT_EQ(m_handedOff, 0);
        EXPECT_TRUE(m_started.isEmpty());
        EXPECT_EQ(file("help.chm"), "old help");
        // Only the original two files remain: no bramblettmp and no partial downloads.
        EXPECT_EQ(programFiles(), (QStringList{"bramblet", "help.chm"}));
    }
}

TEST_F(UpdateTest, CancelDuringAFetchStopsItAndNothingIsHandedOff) {
    UpdateServer server({});
    const QByteArray program(300000, 'P');
    serve(server, "1.7;bramblet.zip", {{"bramblet.zip", program}});
    // This answer paces the program body, so the fetch is still reading when cancel is called.
    server.m_special.insert("bramblet.zip", FakeAnswer{httpResponse(program, "application/octet-stream"), 4096, 10});
    auto s = session(server.server.host());
    openAndWait(*s);
    s->confirm();
    ASSERT_TRUE(waitUntil([&] { return s->reading() && s->view().progress > 0; }));
    // Cancel hides the window at once. The read then stops, and the extra pump lets any late
    // callbacks run before the checks.
    s->cancel();
    EXPECT_EQ(m_hidden, 1);
    ASSERT_TRUE(waitUntil([&] { return !s->reading(); }));
    test::pump(50);
    EXPECT_EQ(m_handedOff, 0);
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(programFiles(), (QStringList{"bramblet", "help.chm"}));
}

TEST_F(UpdateTest, PackageInstallsOnlyReportAndAFailedStartSaysWhatToDo) {
    UpdateServer server({});
    serve(server, "1.7;bramblet.zip", {{"bramblet.zip", "new program"}});
    {
        SCOPED_TRACE("installed by the package manager");
        // With the program not replaceable, the check reports the new version but offers no
        // download.
        m_writable = false;
        auto s = session(server.server.host());
        openAndWait(*s);
        EXPECT_EQ(s->view().message, u("当前版本号是：V1.6  目前最新版本是：V1.7\n\n本机的Bramblet是由软件包管理器安装的，"
                                       "不能在线升级。\n请用软件包管理器升级到新版本。"));
        EXPECT_FALSE(s->updatePending());
        s->confirm();
        EXPECT_EQ(m_closed, 1);
        // Only the list was fetched, because no file download starts in this mode.
        EXPECT_EQ(server.m_asked, QStringList{"uplist.txt"});
        m_writable = true;
    }
    SCOPED_TRACE("the new program does not start");
    // The fetch succeeds but starting the new program fails. The session then shows manual steps,
    // raises one warning, and reclaims the instance it had released.
    m_startWorks = false;
    auto s = session(server.server.host());
    openAndWait(*s);
    confirmAndWait(*s);
    EXPECT_EQ(s->view().message, u("替换Bramblet主程序文件失败！\n请退出Bramblet后删除Bramblet程序，\n再将Bramblet目录中的 "
                                   "bramblettmp 文件\n重命名为 bramblet 即可。"));
    EXPECT_EQ(m_warnings, QStringList{u("请注意！|替换Bramblet主程序文件失败！请退出Bramblet后删除Bramblet程序，\n\n"
                                         "再将Bramblet目录中的 bramblettmp 文件重命名为 bramblet 即可。")});
    EXPECT_EQ(m_instance, (QStringList{"release", "reclaim"}));
    EXPECT_EQ(m_handedOff, 0);
}

} // namespace
} // namespace bramblet::net
