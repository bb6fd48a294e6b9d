// SPDX-License-Identifier: MIT
#include "ui/artwork.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Resources compiled into a static library are registered explicitly; the macro
// must stand outside any namespace.
static void InitKolvenarResources()
{
    Q_INIT_RESOURCE(kolvenar);
}

namespace kolvenar {

namespace {

QPixmap Render(const QString& path, QSize size)
{
    static const bool registered = (InitKolvenarResources(), true);
    (void)registered;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

QPixmap BackgroundPicture()
{
    return Render(QStringLiteral(":/kolvenar/background.svg"), QSize(604, 345));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(Render(QStringLiteral(":/kolvenar/kolvenar.svg"), QSize(side, side)));
    return icon;
}

} // namespace kolvenar
