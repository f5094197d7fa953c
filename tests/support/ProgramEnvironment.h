#pragma once
// The environment for running the real program as a child of a test: offscreen, every dialog
// headless (printed, answered from BRAMBLET_TEST_*), and its instance name, configuration and
// runtime folder inside the test's own folder, so it never meets a copy the user has running.

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace bramblet::test {

inline QProcessEnvironment programEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BRAMBLET_TEST_UI", "headless");
    env.insert("BRAMBLET_INSTANCE_NAME", folder + "/instance");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    return env;
}

} // namespace bramblet::test
