#pragma once
// What a test sees of one of the program's message boxes.

#include "window/desktop.h"

#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QtMath>

// Whether the box shows the icon of its kind as ui::giveMessageIcon gives it,
// drawn for the box's size and scale, and not Qt's own bitmap.
inline bool showsSharpIcon(const QMessageBox *box, QMessageBox::Icon kind)
{
    const int side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const qreal scale = box->devicePixelRatio();
    const QImage shown = box->iconPixmap().toImage();
    return !shown.isNull()
           && shown == ui::messageIcon(kind, qCeil(side * scale)).pixmap(QSize(side, side), scale).toImage();
}
