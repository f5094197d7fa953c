#include "clips/Clips.h"

namespace bramblet::clips {

QString clipPath(const QString& file) {
    return QStringLiteral(":/clips/") + file;
}

QUrl clipUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/clips/") + file);
}

} // namespace bramblet::clips
