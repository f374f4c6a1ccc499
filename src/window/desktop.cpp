#include "window/desktop.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <memory>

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

// A desktop that names a style (Breeze under KDE, Fusion under most others)
// gets it; Qt takes its plain Windows style only when nothing named one.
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
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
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

void settleStyle(bool asked)
{
    QStyle *style = QApplication::style();
    const QString name = style->name();
    if (!asked && name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    // The proxy takes the style over.
    QApplication::setStyle(new ProgramStyle(style));
}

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

// Draws the vector picture anew for every size, so the icon is sharp at any
// scale of the screen. The picture is read once, when first drawn, and its
// copies share it.
class VectorIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        if (!picture_)
            picture_ = std::make_shared<QSvgRenderer>(iconFile);
        picture_->render(painter, rect);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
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
};

} // namespace

namespace {

// The style the application has, with the text field of a drop-down list
// reaching two pixels further left.
class RoomySelectorStyle : public QProxyStyle {
public:
    RoomySelectorStyle() : QProxyStyle(QStyleFactory::create(styleName())) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl part, const QWidget *widget) const override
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

QPixmap programPicture(qreal devicePixelRatio)
{
    return programIcon().pixmap(QSize(32, 32), devicePixelRatio);
}

} // namespace ui
