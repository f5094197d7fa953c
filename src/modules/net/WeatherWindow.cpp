/*
 * Builds the 天气预报 window and ties it to a WeatherSession and a RegionFetch. The constructor reads
 * the default province and region from the settings record, lays out the controls and the day
 * grid, connects the session's signals to the widgets, then fills the region list and shows the
 * cached forecast of the default region. 查看 hands the current selection to the session; from then
 * on, status, progress, grid contents and control states arrive only through the session's
 * signals. A close during a fetch hides the window, and goWhenIdle deletes it once the session
 * reports idle.
 */
#include "modules/net/WeatherWindow.h"
#include "ui/FixedSize.h"

#include "artwork/Artwork.h"
#include "data/Settings.h"
#include "host/AppContext.h"
#include "modules/net/RegionFetch.h"
#include "modules/net/WeatherCache.h"
#include "modules/net/WeatherSession.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace bramblet {
namespace {

// Used for the fixed size of both icon labels, the height of the icon row, and the size requested
// for each pixmap.
constexpr int kIconSize = 40;
/// Weather and wind texts this long or longer wrap onto a second line.
constexpr int kOneLineBelow = 18;

// Every Chinese literal in this file goes through here, so object names, titles and status texts
// are built from UTF-8.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLabel* namedLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Wrapping is decided per text by its QString length in UTF-16 units. A 17-unit text stays on one
// line and an 18-unit text wraps; the label's two-line minimum height leaves room for it.
void setWrapped(QLabel* label, const QString& text) {
    label->setWordWrap(text.size() >= kOneLineBelow);
    label->setText(text);
}

// An icon number with no artwork gives an empty path, which clears the label to an empty pixmap.
// The device pixel ratio lets the pixmap render sharply on high-density screens.
void setIcon(QLabel* label, int number, qreal ratio) {
    const QString path = artwork::weatherIconPath(number);
    label->setPixmap(path.isEmpty() ? QPixmap() : artwork::pixmap(path, QSize(kIconSize, kIconSize), ratio));
}

// Any column text that is not a whole number, including an empty one, yields `fallback`.
int storedIndex(const SettingsRecord& s, const char* column, int fallback) {
    bool ok = false;
    const int v = QString::fromStdString(s.value(column)).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

WeatherWindow::WeatherWindow(AppContext& ctx, const net::NetSettings& settings)
    : m_ctx(ctx), m_settings(settings), m_home(QString::fromStdString(ctx.paths.home)) {
    setObjectName(u("天气预报"));
    setWindowTitle(u("天气预报"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The default region: stored once as 13 and 12 when the window first opens.
    if (const std::optional<SettingsRecord> s = SettingsRecord::read(ctx.db)) {
        // Only an empty 天气省 column triggers the write of "13" and "12". Both indices are read from
        // `s`, the record as it was before that write, so empty columns give the kDefault
        // constants. When the record cannot be read at all, the members keep their header
        // initializers.
        if (s->isEmpty("天气省"))
            SettingsRecord::write(ctx.db, {{"天气省", "13"}, {"天气地区", "12"}});
        m_defaultProvince = storedIndex(*s, "天气省", net::kDefaultWeatherProvince);
        m_defaultRegion = storedIndex(*s, "天气地区", net::kDefaultWeatherRegion);
    }
    const QString cacheFile = net::weatherCacheFile(m_home);
    // The indices are passed by value, so a later 设为默认 does not change which region this session
    // writes to the cache file.
    m_session = new net::WeatherSession(settings, cacheFile, m_defaultProvince, m_defaultRegion, this);
    m_regionFetch = new net::RegionFetch(settings, net::regionCacheFile(m_home), this);

    auto* top = new QHBoxLayout;
    m_province = new QComboBox(this);
    m_province->setObjectName(u("省名组合框"));
    m_province->addItems(net::weatherProvinces());
    m_province->setMaxVisibleItems(20);
    m_region = new QComboBox(this);
    m_region->setObjectName(u("地区组合框"));
    m_region->setMinimumContentsLength(6);
    m_region->setMaxVisibleItems(20);
    m_lookUp = new QPushButton(u("查看"), this);
    m_lookUp->setObjectName(u("查看天气按钮"));
    m_makeDefault = new QPushButton(u("设为默认"), this);
    m_makeDefault->setObjectName(u("设置地区按钮"));
    top->addWidget(new QLabel(u("省份："), this));
    top->addWidget(m_province);
    top->addSpacing(8);
    top->addWidget(new QLabel(u("地区："), this));
    top->addWidget(m_region);
    top->addStretch();
    top->addWidget(m_lookUp);
    top->addWidget(m_makeDefault);

    auto* grid = new QFrame(this);
    grid->setObjectName(u("天气表格"));
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setStyleSheet(QStringLiteral("#天气表格 { background: #ffffff; }"));
    auto* cells = new QGridLayout(grid);
    cells->setHorizontalSpacing(14);
    cells->setVerticalSpacing(4);
    const qreal ratio = devicePixelRatioF();
    // One grid column per forecast day. Label names carry the day number from 1, and the two icon
    // names carry 2d−1 and 2d, so day 3 owns 天气图片框5 and 天气图片框6.
    for (int d = 1; d <= net::kForecastDays; ++d) {
        DayLabels day{};
        const QString n = QString::number(d);
        day.date = namedLabel(u("日期标签") + n, grid);
        QFont bold = day.date->font();
        bold.setBold(true);
        day.date->setFont(bold);
        day.weekday = namedLabel(u("星期标签") + n, grid);
        day.icons = new QWidget(grid);
        auto* iconRow = new QHBoxLayout(day.icons);
        iconRow->setContentsMargins(0, 0, 0, 0);
        iconRow->setSpacing(2);
        day.icon1 = namedLabel(u("天气图片框") + QString::number(2 * d - 1), day.icons);
        day.icon2 = namedLabel(u("天气图片框") + QString::number(2 * d), day.icons);
        for (QLabel* icon : {day.icon1, day.icon2})
            icon->setFixedSize(kIconSize, kIconSize);
        iconRow->addStretch();
        iconRow->addWidget(day.icon1);
        iconRow->addWidget(day.icon2);
        iconRow->addStretch();
        day.icons->setFixedHeight(kIconSize);
        day.weather = namedLabel(u("天气标签") + n, grid);
        day.temperature = namedLabel(u("气温标签") + n, grid);
        day.wind = namedLabel(u("风向标签") + n, grid);
        // Reserving two lines up front keeps a wrapped weather or wind text from changing the
        // grid's height.
        for (QLabel* l : {day.weather, day.wind})
            l->setMinimumHeight(2 * fontMetrics().height());
        const int column = d - 1;
        cells->addWidget(day.date, 0, column);
        cells->addWidget(day.weekday, 1, column);
        cells->addWidget(day.icons, 2, column);
        cells->addWidget(day.weather, 3, column);
        cells->addWidget(day.temperature, 4, column);
        cells->addWidget(day.wind, 5, column);
        cells->setColumnMinimumWidth(column, 104);
        cells->setColumnStretch(column, 1);
        m_days << day;
        Q_UNUSED(ratio);
    }

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u("进度条1"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(10);
    m_progress->hide();
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(u("状态条1"));
    m_statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(u("状态文字"));
    m_statusBar->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_statusBar);

    // A new province refills its regions and selects the first one.
    connect(m_province, &QComboBox::currentIndexChanged, this, [this] { fillRegions(0); });
    connect(m_lookUp, &QPushButton::clicked, this, &WeatherWindow::lookUp);
    connect(m_makeDefault, &QPushButton::clicked, this, &WeatherWindow::makeDefault);
    connect(m_session, &net::WeatherSession::statusChanged, m_status, &QLabel::setText);
    connect(m_session, &net::WeatherSession::progressChanged, m_progress, &QProgressBar::setValue);
    // Even when the session re-enables the controls, 查看 stays disabled while the region list is
    // empty. The progress bar is shown exactly while the controls are disabled.
    connect(m_session, &net::WeatherSession::controlsEnabled, this, [this](bool on) {
        m_lookUp->setEnabled(on && !m_regions.isEmpty());
        m_province->setEnabled(on);
        m_region->setEnabled(on);
        m_progress->setVisible(!on);
    });
    connect(m_session, &net::WeatherSession::gridCleared, this, &WeatherWindow::clearGrid);
    connect(m_session, &net::WeatherSession::forecastShown, this, &WeatherWindow::showForecast);
    connect(m_session, &net::WeatherSession::noForecast, this, &WeatherWindow::showNoForecast);
    connect(m_session, &net::WeatherSession::idle, this, &WeatherWindow::goWhenIdle);
    connect(m_regionFetch, &net::RegionFetch::regionsReady, this,
            [this](const QString& province, const QList<net::WeatherRegion>&) {
                // A reply for a province that is no longer selected is dropped, so a slow answer
                // cannot fill the wrong region list.
                if (province != m_province->currentText())
                    return;
                // The waiting text goes; whatever a look-up wrote since stays.
                if (m_status->text() == u(net::kRegionsLoading))
                    m_status->clear();
                // fillRegions reloads the region cache file, which now holds the fetched list;
                // passing the current index keeps the user's selection where it still exists.
                fillRegions(m_region->currentIndex());
            });
    connect(m_regionFetch, &net::RegionFetch::failed, this, [this](const QString& province) {
        // A list that came too late must not cover a forecast shown meanwhile.
        if (province == m_province->currentText() && m_status->text() == u(net::kRegionsLoading))
            m_status->setText(u(net::kRegionsUnavailable));
    });

    {
        // Blocked so the index change does not fire fillRegions(0) before
        // fillRegions(m_defaultRegion) runs. qBound clamps a stored index past the end, for
        // example 40 with 34 provinces becomes 33.
        const QSignalBlocker block(m_province);
        m_province->setCurrentIndex(qBound(0, m_defaultProvince, static_cast<int>(m_province->count()) - 1));
    }
    fillRegions(m_defaultRegion);
    clearGrid();

    // The cached forecast of the default region, before any network access.
    const std::optional<net::CachedForecast> cached = net::readWeatherCache(cacheFile);
    // The cache is shown only when it was written for the same province and region indices that
    // are now the default.
    if (cached && cached->province == m_defaultProvince && cached->region == m_defaultRegion) {
        showForecast(cached->forecast);
        m_status->setText(net::weatherStatusText(m_province->currentText(), m_region->currentText(),
                                                 cached->forecast.updateTime));
    }
    resize(640, 330);
    keepFixedSize(*this);
}

WeatherWindow::~WeatherWindow() = default;

// Each call reloads the region cache from disk and rebuilds the region combo box. An out-of-range
// selectIndex, such as −1, selects entry 0. 查看 is enabled only when there are regions and the
// province box is enabled, so it stays off during a fetch. When the service must supply this
// province's regions, the waiting text is shown and the answer comes back through regionsReady or
// failed.
void WeatherWindow::fillRegions(int selectIndex) {
    const QString province = m_province->currentText();
    const net::RegionCache cache = net::RegionCache::load(net::regionCacheFile(m_home));
    m_regions = net::regionsFor(province, cache);
    {
        // Blocked so that clearing and refilling the region box emits no change signals.
        const QSignalBlocker block(m_region);
        m_region->clear();
        for (const net::WeatherRegion& r : m_regions)
            m_region->addItem(r.name, r.code);
        if (!m_regions.isEmpty())
            m_region->setCurrentIndex(selectIndex >= 0 && selectIndex < m_regions.size() ? selectIndex : 0);
    }
    m_lookUp->setEnabled(!m_regions.isEmpty() && m_province->isEnabled());
    if (net::needsServiceRegions(province, cache)) {
        m_status->setText(u(net::kRegionsLoading));
        m_regionFetch->fetch(province);
    }
}

// Also hides every second icon, so each day starts with at most one visible icon.
void WeatherWindow::clearGrid() {
    for (const DayLabels& d : m_days) {
        for (QLabel* l : {d.date, d.weekday, d.weather, d.temperature, d.wind})
            l->clear();
        d.icon1->clear();
        d.icon2->clear();
        d.icon2->hide();
    }
}

void WeatherWindow::showForecast(const net::Forecast& forecast) {
    // Clearing first leaves empty any day the forecast does not cover; forecast days beyond the
    // grid's columns are ignored.
    clearGrid();
    const qreal ratio = devicePixelRatioF();
    for (qsizetype i = 0; i < forecast.days.size() && i < m_days.size(); ++i) {
        const net::DayForecast& f = forecast.days.at(i);
        const DayLabels& d = m_days.at(i);
        d.date->setText(f.date);
        d.weekday->setText(f.weekday);
        setWrapped(d.weather, f.weather);
        d.temperature->setText(f.temperature);
        setWrapped(d.wind, f.wind);
        setIcon(d.icon1, f.icon1, ratio);
        // Two equal icons are one, centred; two different ones stand side by side.
        setIcon(d.icon2, f.icon2, ratio);
        // The second icon label is shown only for days where showsTwoIcons is true.
        d.icon2->setVisible(f.showsTwoIcons());
    }
}

// Icons are not touched here; only the five text labels of every day get the no-forecast text.
void WeatherWindow::showNoForecast() {
    for (const DayLabels& d : m_days) {
        for (QLabel* l : {d.date, d.weekday, d.weather, d.temperature, d.wind})
            l->setText(u(net::kNoForecastText));
    }
}

// The guard covers an empty region box, whose current index is −1. The progress bar is reset and
// shown before the session starts emitting progress.
void WeatherWindow::lookUp() {
    const int index = m_region->currentIndex();
    if (index < 0 || index >= m_regions.size())
        return;
    m_progress->setValue(0);
    m_progress->show();
    m_session->start({m_province->currentIndex(), index, m_province->currentText(), m_region->currentText(),
                      m_regions.at(index).code});
}

// The current combo indices are stored as decimal strings. Neither m_defaultProvince nor the
// running session's default changes until the window is opened again.
void WeatherWindow::makeDefault() {
    const bool stored = SettingsRecord::write(m_ctx.db, {{"天气省", std::to_string(m_province->currentIndex())},
                                                         {"天气地区", std::to_string(m_region->currentIndex())}});
    if (stored)
        m_ctx.ui.info(u("设置成功！"), u("天气预报"), this);
    else
        m_ctx.ui.warn(u("设置失败！"), u("错误"), this);
}

// While a fetch is busy, the close is refused and the window only hides, so WA_DeleteOnClose does
// not destroy it. The session's idle signal later reaches goWhenIdle.
void WeatherWindow::closeEvent(QCloseEvent* event) {
    if (m_session->busy()) {
        // The fetch ends first; the window then goes by itself.
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

// Runs on each idle signal. Only a window that is hidden, and whose session is no longer busy,
// deletes itself; a visible window stays.
void WeatherWindow::goWhenIdle() {
    if (isHidden() && !m_session->busy())
        deleteLater();
}

} // namespace bramblet
