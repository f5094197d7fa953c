/*
 * Describes the fixed command set, the tray menu's order, the command icons and the tray menu.
 * commandIcon keeps one QIcon per number in a static map, each backed by a LazySvgIconEngine that
 * renders and caches a pixmap per size and mode. buildTrayMenu walks trayMenuOrder, looks each
 * number up with findCommand and gives every action an object name. updateTrayMenu later finds the
 * actions by those names to refresh their state without rebuilding the menu.
 */
#include "app/Commands.h"

#include "artwork/Artwork.h"

#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <map>

namespace bramblet {
namespace {

/// Renders an SVG picture when a size is first asked for, instead of every size up front
/// (22 commands at five sizes cost more than the rest of start-up).
class LazySvgIconEngine : public QIconEngine {
public:
    // Only the path is stored; nothing is rendered until a pixmap is asked for.
    explicit LazySvgIconEngine(QString path) : m_path(std::move(path)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The icon state is not part of the key, so On and Off share one cached picture.
        const auto key = std::make_tuple(size.width(), size.height(), int(mode));
        if (const auto it = m_cache.find(key); it != m_cache.end())
            return it->second;
        QPixmap picture = artwork::pixmap(m_path, size);
        // The greyed look needs a widget style, so it is generated only under QApplication;
        // otherwise the disabled mode returns the normal picture.
        if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
        }
        // Each distinct size and mode adds one entry; the cache is never trimmed.
        m_cache.emplace(key, picture);
        return picture;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Renders at device pixels. For example, a 16×16 rect at ratio 2.0 asks for a 32×32
        // pixmap, which is then tagged with ratio 2 so that it draws at 16 logical pixels.
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }
    // The copy takes the path and the cache filled so far.
    QIconEngine* clone() const override { return new LazySvgIconEngine(*this); }

private:
    QString m_path;
    std::map<std::tuple<int, int, int>, QPixmap> m_cache;
};

} // namespace

QIcon commandIcon(int number) {
    // Function-static and never cleared, so each number builds its engine once and every caller
    // gets the same icon.
    static std::map<int, QIcon> icons;
    auto it = icons.find(number);
    if (it == icons.end())
        it = icons.emplace(number, QIcon(new LazySvgIconEngine(artwork::commandIconPath(number)))).first;
    return it->second;
}

// Numbers run 1 to 22 in order. Only 19 has no tray caption, and it is absent from trayMenuOrder.
const std::array<CommandInfo, kCommandCount>& commandTable() {
    // clang-format off
    static const std::array<CommandInfo, kCommandCount> table = {{
        {1, 0, "记事", "记事(&N)"},
        {2, 0, "记账", "记帐(&L)"},
        {3, 0, "通讯簿", "通讯簿(&K)"},
        {4, 0, "收藏夹", "收藏夹(&T)"},
        {5, 0, "备忘录", "密码箱与备忘录(&F)"},
        {6, 0, "万年历", "万年历(&C)"},
        {7, 0, "日程安排", "日程安排(&D)"},
        {8, 0, "闹钟", "闹钟定时提醒(&M)"},
        {9, 0, "网络校时", "网络校时(&T)"},
        {10, 0, "天气预报", "天气预报(&Y)"},
        {11, 1, "设置", "设置(&S)"},
        {12, 1, "创建桌面快捷方式", "桌面快捷方式(&E)"},
        {13, 1, "创建程序菜单快捷方式", "程序菜单快捷方式(&G)"},
        {14, 1, "备份数据库", "备份(&B)"},
        {15, 1, "还原数据库", "还原(&R)"},
        {16, 1, "压缩数据库", "压缩数据库(&P)"},
        {17, 1, "升级", "升级(&J)"},
        {18, 1, "退出", "退出(&Q)"},
        {19, 2, "更换式样", nullptr},
        {20, 3, "关于", "关于(&A)"},
        {21, 3, "帮助主题", "帮助主题(&H)"},
        {22, 3, "更新说明", "更新说明(&U)"},
    }};
    // clang-format on
    return table;
}

// A linear scan of the 22 entries; an unknown number gives nullptr.
const CommandInfo* findCommand(int number) {
    for (const auto& c : commandTable()) {
        if (c.number == number)
            return &c;
    }
    return nullptr;
}

const std::vector<int>& trayMenuOrder() {
    // 7 comes before 6, 19 is left out, and 18 comes last, after the show entry.
    static const std::vector<int> order = {1,  2,
                                           3,  4,
                                           5,  kTraySeparator,
                                           7,  6,
                                           8,  9,
                                           10, kTraySeparator,
                                           11, 12,
                                           13, 14,
                                           15, 16,
                                           17, kTraySeparator,
                                           20, 21,
                                           22, kTrayShowPanel,
                                           18};
    return order;
}

void buildTrayMenu(QMenu& menu, const CommandRegistry& commands, std::function<void()> showPanel) {
    // Clearing first lets the menu be built again without duplicate entries.
    menu.clear();
    menu.setObjectName(QStringLiteral("主托盘菜单"));
    for (int entry : trayMenuOrder()) {
        if (entry == kTraySeparator) {
            menu.addSeparator();
            continue;
        }
        if (entry == kTrayShowPanel) {
            QAction* show = menu.addAction(QStringLiteral("返回主界面"));
            show->setObjectName(QStringLiteral("返回主界面"));
            // An empty showPanel function leaves the entry doing nothing when clicked.
            QObject::connect(show, &QAction::triggered, &menu, [showPanel] {
                if (showPanel)
                    showPanel();
            });
            continue;
        }
        // Every command number in trayMenuOrder appears in commandTable with a tray caption.
        const CommandInfo* info = findCommand(entry);
        QAction* action = menu.addAction(commandIcon(entry), QString::fromUtf8(info->trayCaption));
        action->setObjectName(QStringLiteral("命令%1").arg(entry));
        action->setEnabled(commands.has(entry));
        // The registry is captured by reference and must outlive the menu; using the menu as
        // context drops the connection when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, &menu, [&commands, entry] { commands.run(entry); });
    }
}

void updateTrayMenu(QMenu& menu, const CommandRegistry& commands, bool panelVisible) {
    if (QAction* show = menu.findChild<QAction*>(QStringLiteral("返回主界面")))
        show->setVisible(!panelVisible);
    for (const auto& command : commandTable()) {
        // Command 19 has no action, so findChild returns null and it is skipped.
        if (QAction* action = menu.findChild<QAction*>(QStringLiteral("命令%1").arg(command.number)))
            action->setEnabled(commands.has(command.number));
    }
}

} // namespace bramblet
