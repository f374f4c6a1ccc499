#include "window/desktop.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QThreadPool>

#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace ui {

// Qt reads the style from "-style NAME" and "-style=NAME", each also with two
// dashes; a "-style" with nothing behind it is no request.
bool styleAskedFor(const QStringList &arguments, const QByteArray &styleOverride)
{
    if (!styleOverride.isEmpty())
        return true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (arg.startsWith(QLatin1String("--")))
            arg.remove(0, 1);
        if (arg.startsWith(QLatin1String("-style="), Qt::CaseInsensitive) && arg.size() > 7)
            return true;
        if (arg == QLatin1String("-style") && i + 1 < arguments.size())
            return true;
    }
    return false;
}

bool styleAskedFor(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return styleAskedFor(arguments, qgetenv("QT_STYLE_OVERRIDE"));
}

namespace {

// An icon made by `make` the first time it is looked at.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("tavrel-deferred"); }

private:
    const QIcon &icon()
    {
        if (make_) {
            icon_ = make_();
            make_ = nullptr;
        }
        return icon_;
    }
    std::function<QIcon()> make_;
    QIcon icon_;
};

// The application's style as it is, except that the menu bar's and the tool
// bars' overflow arrows are only read when one is shown. Qt reads them from
// image files whose type it asks every image plugin about, which would load
// them all at start for an arrow the window never shows.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // The style object outlives the icons of the widgets it serves; the
        // option and the widget may not.
        QPointer<QStyle> base = baseStyle();
        const bool rightToLeft = (option ? option->direction : QGuiApplication::layoutDirection())
                                 == Qt::RightToLeft;
        return QIcon(new DeferredIconEngine([base, icon, rightToLeft] {
            if (!base)
                return QIcon();
            QStyleOption asked;
            asked.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            return base->standardIcon(icon, &asked, nullptr);
        }));
    }
};

} // namespace

// A desktop that names a style (Breeze under KDE, Fusion under most others)
// gets it; Qt takes its plain Windows style only when nothing named one.
void settleStyle(bool asked)
{
    QStyle *style = QApplication::style();
    const QString name = style->name();
    if (!asked && name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    // The proxy takes the style over.
    QApplication::setStyle(new ProgramStyle(style));
}

void paintWithOneHelperThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

QString styleName()
{
    const QStyle *style = QApplication::style();
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style)) {
        if (!style->name().isEmpty())
            break;
        style = proxy->baseStyle();
    }
    return style->name();
}

namespace {

const QString iconFile = QStringLiteral(":/tavrel/tavrel.svg");

// An icon that paints itself for every size asked for, never stretching a
// smaller picture.
class DrawnIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, image.rect(), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
    }
};

// Draws the vector picture anew for every size, so the icon is sharp at any
// scale of the screen. The picture is read once, when first drawn, and its
// copies share it; each picture is drawn once, so that every window given
// this icon hands the window manager the pictures drawn for the first.
class VectorIconEngine : public DrawnIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap &drawn = (*drawn_)[{size.width(), size.height(), mode, state}];
        if (drawn.isNull())
            drawn = DrawnIconEngine::pixmap(size, mode, state);
        return drawn;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        if (!picture_)
            picture_ = std::make_shared<QSvgRenderer>(iconFile);
        picture_->render(painter, rect);
    }
    QIconEngine *clone() const override { return new VectorIconEngine(*this); }
    QString key() const override { return QStringLiteral("tavrel-vector"); }
    // The sizes the window manager is handed with the window, for its title
    // bar and its switcher; they double on a screen at scale 2. Larger
    // pictures come from the installed icon, which the desktop finds by the
    // desktop entry's name.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 48, 64})
            sizes << QSize(side, side);
        return sizes;
    }

private:
    std::shared_ptr<QSvgRenderer> picture_;
    // By width, height, mode and state.
    using Pictures = std::map<std::tuple<int, int, QIcon::Mode, QIcon::State>, QPixmap>;
    std::shared_ptr<Pictures> drawn_ = std::make_shared<Pictures>();
};

} // namespace

namespace {

// The style the application has, with the text field of a drop-down list
// reaching two pixels further left.
class RoomySelectorStyle : public QProxyStyle {
public:
    RoomySelectorStyle() : QProxyStyle(QStyleFactory::create(styleName())) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_ComboBox && part == SC_ComboBoxEditField)
            r.setLeft(std::max(option->rect.left() + 2, r.left() - 2));
        return r;
    }
};

} // namespace

void giveSelectorRoom(QComboBox *selector)
{
    auto *style = new RoomySelectorStyle;
    style->setParent(selector);
    selector->setStyle(style);
}

QIcon programIcon() { return QIcon(new VectorIconEngine); }

namespace {

// The message boxes' own icons: a disc (a triangle for a warning) with its
// sign, all of them paths on a 32 × 32 grid, so that neither a face nor a
// bitmap is needed at any size.
class MessageIconEngine : public DrawnIconEngine {
public:
    explicit MessageIconEngine(QMessageBox::Icon kind) : kind_(kind) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        const bool warning = kind_ == QMessageBox::Warning;
        const QColor fill = warning                          ? QColor(0xf2, 0xb1, 0x1c)
                            : kind_ == QMessageBox::Critical ? QColor(0xd3, 0x36, 0x2d)
                                                             : QColor(0x32, 0x6c, 0xc0);
        painter->setPen(QPen(fill.darker(130), 1.0));
        painter->setBrush(fill);
        if (warning) {
            QPainterPath triangle;
            triangle.moveTo(16, 2.5);
            triangle.lineTo(30.5, 28.5);
            triangle.lineTo(1.5, 28.5);
            triangle.closeSubpath();
            painter->setPen(QPen(fill.darker(130), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPath(triangle);
        } else {
            painter->drawEllipse(QRectF(1.5, 1.5, 29, 29));
        }
        const QColor ink = warning ? QColor(0x3a, 0x2a, 0x00) : QColor(Qt::white);
        painter->setPen(QPen(ink, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        auto dot = [&](qreal x, qreal y) {
            painter->save();
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            painter->drawEllipse(QPointF(x, y), 2.3, 2.3);
            painter->restore();
        };
        switch (kind_) {
        case QMessageBox::Question: {
            QPainterPath sign;
            sign.moveTo(11.3, 12.2);
            sign.cubicTo(11.3, 8.6, 13.6, 6.8, 16.2, 6.8);
            sign.cubicTo(19.0, 6.8, 21.0, 8.7, 21.0, 11.3);
            sign.cubicTo(21.0, 13.9, 18.8, 14.9, 17.3, 16.1);
            sign.cubicTo(16.4, 16.8, 16.0, 17.6, 16.0, 19.4);
            painter->drawPath(sign);
            dot(16.0, 24.6);
            break;
        }
        case QMessageBox::Information:
            dot(16.0, 8.6);
            painter->drawLine(QPointF(16.0, 13.6), QPointF(16.0, 23.8));
            break;
        case QMessageBox::Warning:
            painter->drawLine(QPointF(16.0, 11.0), QPointF(16.0, 19.2));
            dot(16.0, 24.0);
            break;
        case QMessageBox::Critical:
            painter->drawLine(QPointF(11.2, 11.2), QPointF(20.8, 20.8));
            painter->drawLine(QPointF(20.8, 11.2), QPointF(11.2, 20.8));
            break;
        case QMessageBox::NoIcon: break;
        }
        painter->restore();
    }
    QIconEngine *clone() const override { return new MessageIconEngine(*this); }
    QString key() const override { return QStringLiteral("tavrel-message"); }

private:
    QMessageBox::Icon kind_;
};

// The names the freedesktop icon themes give these icons.
QString themeName(QMessageBox::Icon kind)
{
    switch (kind) {
    case QMessageBox::Question: return QStringLiteral("dialog-question");
    case QMessageBox::Information: return QStringLiteral("dialog-information");
    case QMessageBox::Warning: return QStringLiteral("dialog-warning");
    case QMessageBox::Critical: return QStringLiteral("dialog-error");
    case QMessageBox::NoIcon: break;
    }
    return {};
}

} // namespace

QIcon messageIcon(QMessageBox::Icon kind, int side)
{
    if (kind == QMessageBox::NoIcon)
        return {};
    // A theme draws its icon whole only from a picture as large as asked or
    // a scalable one; otherwise Qt would stretch a smaller one.
    QIcon theme = QIcon::fromTheme(themeName(kind));
    if (!theme.isNull() && theme.actualSize(QSize(side, side)) == QSize(side, side))
        return theme;
    return QIcon(new MessageIconEngine(kind));
}

void giveMessageIcon(QMessageBox &box, QMessageBox::Icon kind)
{
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const qreal scale = box.devicePixelRatio();
    box.setIconPixmap(messageIcon(kind, qCeil(side * scale)).pixmap(QSize(side, side), scale));
}

void warn(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Ok, parent);
    giveMessageIcon(box, QMessageBox::Warning);
    // Its button bare, as the program's other buttons are: the style's
    // picture for it is another small bitmap.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

QPixmap programPicture(qreal devicePixelRatio) { return programIcon().pixmap(QSize(32, 32), devicePixelRatio); }

} // namespace ui
