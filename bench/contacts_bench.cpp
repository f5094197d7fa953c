// Timings of the address book with 10 000 contacts, a tenth of them with a photo of about
// 30 KB (a JPEG): listing every contact (selecting the root), searching a name, reading one contact,
// and the exchange files (vCard 3.0 export and import of all 10 000 cards, text and workbook
// export and import); then the window 通讯簿 itself (offscreen unless QT_QPA_PLATFORM says
// otherwise): opening it, selecting the root, searching a name, choosing a contact with a
// photo, each until its paints are done. Median of several runs, in milliseconds; the goals
// are under 200 ms for the book's views and under 5 s for importing 10 000 vCards.
// Run: build/bench/contacts_bench [runs]

#include "data/DataFile.h"
#include "host/AppContext.h"
#include "modules/contacts/AddressBookWindow.h"
#include "modules/contacts/ContactFiles.h"
#include "modules/contacts/VCardContacts.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"
#include "ui/GroupTreeWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

using namespace bramblet;
using namespace bramblet::contacts;

namespace {

constexpr int kContacts = 10000;

// The median wall time in ms; the median CPU time of the process goes to `cpuMs` (on a
// machine shared by several builds the wall time says more about the others than about us).
double lastCpuMs = 0;
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured) {
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        measured();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    lastCpuMs = cpu[cpu.size() / 2];
    return times[times.size() / 2];
}

const char* const kFamilies[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳"};

// A real JPEG of about 30 KB (a noisy picture compresses little), so that showing a
// contact decodes and scales it as it would a camera's photo.
Bytes samplePhoto() {
    QImage image(300, 375, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(x + (state >> 28), y + (state >> 29), 128 + (state >> 27)));
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return Bytes(data.begin(), data.end());
}

// 10 000 contacts spread over the three default groups and two sub-groups.
bool seed(AddressBook& book) {
    if (!book.seed())
        return false;
    std::vector<std::int64_t> groups;
    for (const TreeNode& node : book.groupNodes())
        if (!node.row.isRoot())
            groups.push_back(node.row.id);
    for (const char* name : {"大学", "中学"}) {
        const auto sub = book.addGroup(GroupParent::of(groups[0]), name);
        if (!sub.done())
            return false;
        groups.push_back(sub.id);
    }
    const Bytes photo = samplePhoto();
    Transaction tx(book.database());
    for (int i = 0; i < kContacts; ++i) {
        Contact c;
        c.name = std::string(kFamilies[i % 10]) + kGiven[(i / 10) % 12] + std::to_string(i);
        c.sex = i % 2;
        c.birthdayKind = i % 3 == 0 ? kLunarBirthday : kGregorianBirthday;
        c.birthday = std::to_string(1950 + i % 50) + "年" + std::to_string(1 + i % 12) + "月" +
                     std::to_string(1 + i % 28) + "日";
        c.mobile = "139" + std::to_string(10000000 + i);
        c.company = "示例公司" + std::to_string(i % 100);
        c.companyAddress = "北京市海淀区中关村大街" + std::to_string(i) + "号";
        c.email1 = "user" + std::to_string(i) + "@example.com";
        c.qq1 = std::to_string(100000 + i);
        c.remark = "备注：第" + std::to_string(i) + "位联系人";
        if (i % 10 == 0)
            c.photo = photo;
        if (!insertContact(book.database(), groups[static_cast<size_t>(i) % groups.size()], c))
            return false;
    }
    return tx.commit();
}

void show(const char* label, double wallMs, const std::string& extra = {}) {
    std::printf("%-30s %9.1f ms  (CPU %8.1f ms)%s\n", label, wallMs, lastCpuMs, extra.c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TempDir dir;
    test::FakeUi ui;
    AppContext ctx(ui);
    Database& db = ctx.db;
    const HomePaths paths = HomePaths::at(dir.file("home"));
    AddressBook book(db);
    if (!createDataFile(paths) || !openDataFile(db, paths.dataFile) || !seed(book)) {
        std::fprintf(stderr, "could not prepare the data file\n");
        return 1;
    }
    const std::int64_t root = book.groupNodes()[0].row.id;
    std::printf("%d contacts, %d with a photo of %zu KB; data file %.1f MB\n", kContacts, kContacts / 10,
                samplePhoto().size() / 1024, std::filesystem::file_size(paths.dataFile) / 1048576.0);

    std::size_t rows = 0;
    show("list every contact (root)",
         medianMs(runs, nullptr, [&] { rows += book.groupContacts(root).size(); }));
    show("list one group",
         medianMs(runs, nullptr, [&] { rows += book.groupContacts(book.groupNodes()[1].row.id).size(); }));
    const double searchMs = medianMs(runs, nullptr, [&] { rows += book.search(0, "王芳11").size(); });
    show("search a name", searchMs, "  " + std::to_string(book.search(0, "王芳11").size()) + " found");
    show("search every remark", medianMs(runs, nullptr, [&] { rows += book.search(15, "备注").size(); }));
    const std::int64_t withPhoto = book.search(0, "张伟0")[0].id;
    show("read a contact with photo",
         medianMs(runs, nullptr, [&] { rows += book.contact(withPhoto)->photo.size(); }));

    // Each import goes into a fresh data file.
    int fresh = 0;
    Database target;
    auto prepareTarget = [&] {
        target.close();
        const HomePaths other = HomePaths::at(dir.file("import" + std::to_string(fresh++)));
        if (!createDataFile(other) || !openDataFile(target, other.dataFile))
            std::fprintf(stderr, "could not prepare a data file\n");
        AddressBook(target).seed();
    };
    const std::string vcf = dir.file("all.vcf");
    const std::string txt = dir.file("all.txt");
    const std::string xlsx = dir.file("all.xlsx");
    const double exportMs =
        medianMs(runs, nullptr, [&] { exportVCardFile(book, root, vcf, VCardVersion::V3); });
    show("vCard 3.0 export of all", exportMs,
         "  " + std::to_string(std::filesystem::file_size(vcf) / 1048576) + " MB");
    int imported = 0;
    show("vCard import of all", medianMs(runs, prepareTarget, [&] {
             imported = importVCardFile(target, vcf, 0, nullptr).imported;
         }));
    show("text export of all", medianMs(runs, nullptr, [&] { exportTextFile(book, root, txt); }));
    show("text import of all",
         medianMs(runs, prepareTarget, [&] { imported += importTextFile(target, txt).imported; }));
    show("workbook export of all", medianMs(runs, nullptr, [&] { exportWorkbook(book, root, xlsx); }));
    show("workbook import of all",
         medianMs(runs, prepareTarget, [&] { imported += importWorkbook(target, xlsx).imported; }));

    // The window on the same book: each step until the paints it causes are done.
    auto settle = [] { QApplication::processEvents(); };
    contacts::AddressBookWindow* window = nullptr;
    show("window: open (group listed)", medianMs(runs, [&] { delete window; window = nullptr; }, [&] {
             window = new contacts::AddressBookWindow(ctx);
             window->show();
             settle();
         }));
    QTreeWidgetItem* rootNode = window->tree()->topLevelItem(0);
    QTreeWidgetItem* groupNode = window->tree()->topLevelItem(1);
    const double rootMs = medianMs(runs, [&] { window->tree()->setCurrentItem(groupNode); settle(); }, [&] {
        window->tree()->setCurrentItem(rootNode);
        settle();
    });
    show("window: select the root", rootMs, "  " + std::to_string(window->list()->topLevelItemCount()) + " rows");
    auto* keyword = window->findChild<QLineEdit*>(QStringLiteral("搜索编辑框"));
    keyword->setText(QStringLiteral("王芳11"));
    const double searchWindowMs = medianMs(runs, nullptr, [&] {
        window->search();
        settle();
    });
    show("window: search a name", searchWindowMs, "  " + std::to_string(window->list()->topLevelItemCount()) + " rows");
    keyword->setText(QStringLiteral("张伟0"));
    window->search();
    settle();
    QTreeWidgetItem* hit = window->list()->topLevelItem(0);
    show("window: choose a photo contact", medianMs(runs, [&] { window->list()->clearSelection(); settle(); }, [&] {
             hit->setSelected(true);
             settle();
         }));
    delete window;
    return rows > 0 && imported > 0 ? 0 : 1;
}
