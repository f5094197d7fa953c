// Bramblet: a Chinese-language desktop assistant resident as a side panel.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Brambletv1.6"));
    panel.resize(210, 685);
    panel.show();
    return app.exec();
}
