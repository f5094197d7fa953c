// The network tests need an event loop: every exchange runs on Qt's signals.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // Time texts are checked in China's time zone, whatever the machine's.
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
